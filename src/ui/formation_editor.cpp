/*
 * Edits tactic formations on a settings page whose controls are found by object name. The page has
 * a tactic list, twelve partner pickers (formation, support and assist) and two tactic pickers.
 * kMembers maps each picker to a JSON member: a partner picker stores the item value kept under
 * kItemValueRole, and a tactic picker stores its item index. Saving writes an object holding
 * "open" and all fourteen members under the tactic's text in the "战术设置" setting table. Selecting a
 * tactic reads that entry back, and the current-formation button fills the pickers from the game's
 * formation answer. ConnectFormationEditor wires all of this with the root as connection context,
 * so the connections end with the root.
 */
#include "ui/formation_editor.h"

#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <string>

#include "engine/formation.h"
#include "platform/services.h"
#include "session/settings_access.h"
#include "ui/panel_controls.h"
#include "ui/partner_panel.h"

namespace ui {

namespace {

constexpr const char* kTacticList = "设置_战术列表框";
constexpr const char* kTacticKey = "战术设置";

// The pickers a chosen partner is taken out of, in the order they are searched.
constexpr std::array<const char*, 9> kDedupPickers = {
    "设置_阵型伙伴框1", "设置_阵型伙伴框2", "设置_阵型伙伴框3",
    "设置_阵型伙伴框4", "设置_阵型伙伴框5", "设置_阵型伙伴框6",
    "设置_助阵伙伴框1", "设置_助阵伙伴框2", "设置_助阵伙伴框3",
};

// One row of kMembers: the picker's object name, the JSON member it maps to, and whether the index
// or the item value is stored.
struct PickerMember {
  const char* picker;
  const char* member;
  bool by_index;  // the tactic pickers store their item index
};

// The set-up's members in the order they are shown and stored.
constexpr std::array<PickerMember, 14> kMembers = {{
    {"设置_阵型伙伴框1", "pos0_role", false},
    {"设置_阵型伙伴框2", "pos1_role", false},
    {"设置_阵型伙伴框3", "pos2_role", false},
    {"设置_阵型伙伴框4", "pos3_role", false},
    {"设置_阵型伙伴框5", "pos4_role", false},
    {"设置_阵型伙伴框6", "pos5_role", false},
    {"设置_布阵战术框", "tactical_grid", true},
    {"设置_支援伙伴框1", "pos6_role", false},
    {"设置_支援伙伴框2", "pos7_role", false},
    {"设置_支援伙伴框3", "pos8_role", false},
    {"设置_支援战术框", "support_tactical", true},
    {"设置_助阵伙伴框1", "assist1", false},
    {"设置_助阵伙伴框2", "assist2", false},
    {"设置_助阵伙伴框3", "assist3", false},
}};

// Null when there is no program or no session; every caller then stops without a message.
std::shared_ptr<session::GameSession> ProgramSession() {
  return app::HasProgram() ? app::Program().session : nullptr;
}

QListWidgetItem* SelectedTactic(const QWidget& root) {
  auto* list = FindControl<QListWidget>(root, kTacticList);
  if (!list) return nullptr;
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? nullptr : items.front();
}

// An empty position when nothing is selected in a partner picker.
int64_t PickerValue(const QComboBox* picker) {
  // A missing picker also gives -1, so an empty or absent position is saved as -1.
  if (!picker || picker->currentIndex() < 0) return -1;
  return picker->currentData(kItemValueRole).toLongLong();
}

}  // namespace

// Search is linear and stops at the first match, so duplicate values always select the lower
// index.
void SelectComboByValue(int64_t value, QComboBox& picker) {
  for (int i = 0; i < picker.count(); ++i) {
    if (picker.itemData(i, kItemValueRole).toLongLong() == value) {
      picker.setCurrentIndex(i);
      return;
    }
  }
}

void ShowFormationInPickers(QWidget& root, const protocol::JsonValue& entry) {
  for (const PickerMember& m : kMembers) {
    auto* picker = FindControl<QComboBox>(root, m.picker);
    if (!picker) continue;
    const int64_t value = protocol::JsonMemberInt64(entry, m.member);
    // A tactic index outside 0..count-1 (for example -1 from an empty saved picker) and a partner
    // value no item holds both leave the picker unchanged. A picker can therefore keep what an
    // earlier set-up showed.
    if (m.by_index) {
      if (value >= 0 && value < picker->count()) picker->setCurrentIndex(static_cast<int>(value));
    } else {
      SelectComboByValue(value, *picker);
    }
  }
}

void ShowTacticFormation(QWidget& root) {
  const QListWidgetItem* item = SelectedTactic(root);
  if (!item) return;
  if (auto* box = FindControl<QGroupBox>(root, "布阵分组框")) {
    // Example: the tactic "A" gives the caption "A的布阵".
    box->setTitle(item->text() + QStringLiteral("的布阵"));
  }
  std::shared_ptr<session::GameSession> s = ProgramSession();
  if (!s) return;
  const protocol::JsonValue entry = protocol::JsonGetMember(
      session::SettingJson(s->settings, kTacticKey), item->text().toStdString());
  // An entry without pos0_role, such as a tactic never saved, leaves every picker as it was.
  if (protocol::JsonHasMember(entry, "pos0_role")) ShowFormationInPickers(root, entry);
}

void OnSaveTacticClicked(QWidget& root) {
  const QListWidgetItem* item = SelectedTactic(root);
  if (!item) {
    platform::Ui().ShowMessageBox("提示", "左边选择需要修改的项目", platform::MessageIcon::Warning);
    return;
  }
  std::shared_ptr<session::GameSession> s = ProgramSession();
  if (!s) return;
  protocol::JsonValue entry;
  // Each save starts from a fresh object, so members from an older save never linger.
  protocol::JsonParse(entry, "{}");
  protocol::JsonSetMember(entry, "open", item->checkState() == Qt::Checked);
  for (const PickerMember& m : kMembers) {
    const auto* picker = FindControl<QComboBox>(root, m.picker);
    // Item values are narrowed to 32 bits before they are stored.
    const int32_t value = m.by_index ? (picker ? picker->currentIndex() : -1)
                                     : static_cast<int32_t>(PickerValue(picker));
    protocol::JsonSetMember(entry, m.member, value);
  }
  protocol::JsonValue table = session::SettingJson(s->settings, kTacticKey);
  // A missing or non-object table becomes an empty object, and then this tactic is added to it.
  if (protocol::JsonGetType(table) != protocol::kJsonObject) protocol::JsonParse(table, "{}");
  // The tactic's display text is the key, so tactics with the same text share one entry and the
  // last save wins.
  protocol::JsonSetMember(table, item->text().toStdString(), entry);
  session::SetSettingJson(s->settings, kTacticKey, table);
}

void OnCurrentFormationClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  // The pickers are filled from responses.formation_info only after the request call has returned.
  engine::RequestBuddyFormInfo(*s);
  ShowFormationInPickers(root, s->responses.formation_info);
}

// Matches by item index, not by value, so it pairs partners only when the nine pickers list the
// same items in the same order. Example: the user picks index 5 in 设置_阵型伙伴框2. The first other
// picker in kDedupPickers order that shows index 5 is reset to index 0, and the search stops. The
// three support pickers are not part of this check.
void DedupPartnerCombos(QWidget& root, const QComboBox& changed) {
  const int k = changed.currentIndex();
  // Indexes 0 and -1 are never taken out of other pickers.
  if (k < 1) return;
  for (const char* name : kDedupPickers) {
    auto* picker = FindControl<QComboBox>(root, name);
    if (!picker || picker == &changed) continue;
    if (picker->currentIndex() == k) {
      // Only one picker is reset: with the user's choices deduplicated each time, at most one
      // other picker can hold the same index.
      picker->setCurrentIndex(0);
      return;
    }
  }
}

// Run once per root; a second call would connect every handler twice.
void ConnectFormationEditor(QWidget& root) {
  if (auto* list = FindControl<QListWidget>(root, kTacticList)) {
    QObject::connect(list, &QListWidget::itemSelectionChanged, &root,
                     [&root] { ShowTacticFormation(root); });
  }
  if (auto* b = FindControl<QPushButton>(root, "保存战术按钮")) {
    QObject::connect(b, &QPushButton::clicked, &root, [&root] { OnSaveTacticClicked(root); });
  }
  if (auto* b = FindControl<QPushButton>(root, "当前布阵按钮")) {
    QObject::connect(b, &QPushButton::clicked, &root, [&root] { OnCurrentFormationClicked(root); });
  }
  // `activated` comes from the user's choice only, never from a selection made by code.
  for (const char* name : kDedupPickers) {
    if (auto* picker = FindControl<QComboBox>(root, name)) {
      QObject::connect(picker, &QComboBox::activated, &root,
                       [&root, picker] { DedupPartnerCombos(root, *picker); });
    }
  }
}

}  // namespace ui
