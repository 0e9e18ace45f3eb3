/*
 * Connects the growth sword-draw run to the window's widgets. On each click a short-lived adapter
 * finds the group's five controls by object name. It then answers the run's queries through the
 * SwordDrawControls interface.
 */
#include "ui/sword_draw_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "activities/growth/sword_draw_tool.h"
#include "ui/panel_controls.h"

namespace ui {

namespace {

class WidgetDrawControls final : public growth::SwordDrawControls {
 public:
  explicit WidgetDrawControls(QWidget& root)
      : button_(FindControl<QPushButton>(root, "拔剑_开始按钮")),
        budget_(FindControl<QLineEdit>(root, "拔剑_费用框")),
        quality_(FindControl<QComboBox>(root, "拔剑_品质框")),
        gold_(FindControl<QCheckBox>(root, "拔剑_不升金色框")),
        mode_(FindControl<QComboBox>(root, "拔剑_方式框")) {}

  std::string Caption() const override {
    return button_ ? button_->text().toStdString() : std::string();
  }
  void SetCaption(std::string_view caption) override {
    if (button_) button_->setText(QText(caption));
  }
  std::string BudgetText() const override {
    return budget_ ? budget_->text().toStdString() : std::string();
  }
  void FocusBudget() override {
    if (budget_) budget_->setFocus();
  }
  // A missing combo box reads as index -1, the same value a combo box with no current item gives;
  // a missing check box reads as unticked.
  int KeepQuality() const override { return quality_ ? quality_->currentIndex() : -1; }
  bool KeepGoldOut() const override { return gold_ && gold_->isChecked(); }
  int DrawMode() const override { return mode_ ? mode_->currentIndex() : -1; }

 private:
  // The window may close while a run waits.
  QPointer<QPushButton> button_;
  QPointer<QLineEdit> budget_;
  QPointer<QComboBox> quality_;
  QPointer<QCheckBox> gold_;
  QPointer<QComboBox> mode_;
};

}  // namespace

void OnSwordDrawClicked(QWidget& root) {
  // The controls are looked up afresh on every click, so a widget that cannot be found turns its
  // query into the empty answer instead of failing.
  WidgetDrawControls controls(root);
  growth::OnSwordDrawButtonClicked(controls);
}

}  // namespace ui
