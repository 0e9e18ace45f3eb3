#include "ui/partner_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "activities/chores/copper_training.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "platform/services.h"
#include "ui/panel_controls.h"
#include "ui/player_panel.h"

namespace ui {

namespace {

std::string N(int64_t n) { return std::to_string(n); }

// The roles worth showing: the blank element of a fresh session is none.
std::vector<const session::RoleEntry*> ShownRoles(const session::GameSession& s) {
  std::vector<const session::RoleEntry*> roles;
  for (const session::RoleEntry& role : s.roles) {
    if (role.role_id != 0) roles.push_back(&role);
  }
  return roles;
}

void AddComboItem(QComboBox* box, const std::string& text, int64_t value) {
  if (box) box->addItem(QText(text), QVariant::fromValue<qlonglong>(value));
}

void AddCheckItem(QListWidget* list, const std::string& text, int64_t value) {
  if (!list) return;
  auto item = std::make_unique<QListWidgetItem>(QText(text));
  item->setData(kItemValueRole, QVariant::fromValue<qlonglong>(value));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  list->addItem(item.release());  // the list owns it
}

}  // namespace

std::string RoleDisplayName(const session::GameSession& s, int32_t role_id) {
  if (role_id == s.player.role_id) return s.player.nickname;
  return handlers::GameDataText("RoleList", role_id, 1);
}

void RefreshPartnerRoleInfo(session::GameSession& s, int32_t role_id, bool one) {
  if (one) {
    handlers::RequestRoleGetRoleInfo(s, role_id, 1);
    return;
  }
  // The ids as they stand now: the answers may change the list meanwhile.
  std::vector<int32_t> ids;
  for (const session::RoleEntry* role : ShownRoles(s)) ids.push_back(role->role_id);
  for (int32_t id : ids) handlers::RequestRoleGetRoleInfo(s, id, 1);
}

void ClearFormationPickers(QWidget& root) {
  for (const char* name : kFormationPickers) {
    auto* box = FindControl<QComboBox>(root, name);
    if (!box) continue;
    box->clear();
    AddComboItem(box, "--", -1);
    box->setCurrentIndex(0);
  }
}

void FillFormationPickers(QWidget& root, const session::GameSession& s) {
  ClearFormationPickers(root);
  for (const session::RoleEntry* role : ShownRoles(s)) {
    const std::string text = RoleDisplayName(s, role->role_id) + "-Lv." + N(role->level);
    for (const char* name : kFormationPickers) {
      AddComboItem(FindControl<QComboBox>(root, name), text, role->role_id);
    }
  }
}

void RefreshPartnerLists(QWidget& root, const session::GameSession& s) {
  auto* list = FindControl<QTreeWidget>(root, "伙伴_列表框");
  auto* training = FindControl<QListWidget>(root, "设置_训练队友框");
  auto* talisman = FindControl<QComboBox>(root, "设置_灵符培养伙伴框");
  auto* copper = FindControl<QComboBox>(root, "培养_伙伴框");
  auto* base_skills = FindControl<QListWidget>(root, "设置_基础功队友框");
  if (list) list->clear();
  if (training) training->clear();
  if (talisman) talisman->clear();
  if (copper) copper->clear();
  if (base_skills) base_skills->clear();

  for (const session::RoleEntry* role : ShownRoles(s)) {
    const std::string name = RoleDisplayName(s, role->role_id);
    const std::string text = name + "Lv." + N(role->level);
    if (role->role_id != s.player.role_id) AddCheckItem(training, text, role->role_id);
    AddComboItem(talisman, text, role->role_id);
    AddComboItem(copper, text, role->role_id);
    AddCheckItem(base_skills, text, role->role_id);
    AppendValueRow(
        list,
        {name, N(role->level), N(role->fight_num), N(role->attack), N(role->cultivation),
         N(role->health), N(role->defend), N(role->speed), N(role->exp) + "/" + N(role->max_exp)},
        role->role_id);
  }
  WidenColumnsToContents(list);
  // A refill leaves the two combos without a selection.
  if (talisman) talisman->setCurrentIndex(-1);
  if (copper) copper->setCurrentIndex(-1);
}

void OnRefreshPartnersClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  RefreshPartnerRoleInfo(*s, 0, false);
  RefreshPartnerLists(root, *s);
}

void OnRefreshSelectedPartnerClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  const QTreeWidgetItem* row = SelectedRow(FindControl<QTreeWidget>(root, "伙伴_列表框"));
  if (!row) {
    platform::Ui().ShowMessageBox("提醒", "请选择要刷新的伙伴！", platform::MessageIcon::Warning);
    return;
  }
  RefreshPartnerRoleInfo(*s, static_cast<int32_t>(RowValue(row)), true);
  RefreshPartnerLists(root, *s);
}

void OnCopperTrainingClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  // The window may close inside one of the run's waits.
  QPointer<QWidget> window(&root);
  QPointer<QPushButton> button(FindControl<QPushButton>(root, "培养_开始按钮"));
  QPointer<QComboBox> partners(FindControl<QComboBox>(root, "培养_伙伴框"));
  QPointer<QLineEdit> budget(FindControl<QLineEdit>(root, "培养_费用框"));
  chores::TrainingControls controls;
  controls.caption = [button] { return button ? button->text().toStdString() : std::string(); };
  controls.set_caption = [button](const std::string& text) {
    if (button) button->setText(QText(text));
  };
  controls.partner = [partners]() -> std::optional<int64_t> {
    if (!partners || partners->currentIndex() < 0) return std::nullopt;
    return partners->currentData().toLongLong();
  };
  controls.budget_text = [budget] { return budget ? budget->text().toStdString() : std::string(); };
  controls.focus_budget = [budget] {
    if (budget) budget->setFocus();
  };
  controls.refresh_player_panel = [window] {
    if (auto current = SessionInGame(); window && current) RefreshPlayerPanel(*window, *current);
  };
  chores::OnTrainingButtonClicked(s, controls);
}

}  // namespace ui
