#include "ui/main_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/second_tick.h"
#include "platform/services.h"
#include "ui/road_controls.h"
#include "web/game_data.h"
#include "web/user_agent.h"

namespace ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("主窗口"));
  resize(926, 680);

  auto* central = new QWidget(this);  // owned by the window
  auto* layout = new QVBoxLayout(central);

  auto* note =
      new QLabel(QStringLiteral("变更设置后，一定要点【保存设置】，否则设置无效！"), central);
  note->setObjectName(QStringLiteral("标签11"));
  layout->addWidget(note);
  layout->addWidget(BuildLoginSettingCombos(central));
  layout->addStretch(1);

  auto* log_group = new QGroupBox(QStringLiteral("挂机日志"), central);
  log_group->setObjectName(QStringLiteral("日志分组框"));
  auto* log_layout = new QVBoxLayout(log_group);
  auto* log_header = new QHBoxLayout();
  log_label_ = new QLabel(log_group);
  log_label_->setObjectName(QStringLiteral("日志标签"));
  clear_button_ = new QPushButton(QStringLiteral("清除日志"), log_group);
  clear_button_->setObjectName(QStringLiteral("清除按钮"));
  log_header->addWidget(log_label_, 1);
  log_header->addWidget(clear_button_);
  log_layout->addLayout(log_header);
  log_box_ = new QTextEdit(log_group);
  log_box_->setObjectName(QStringLiteral("日志框"));
  log_box_->setReadOnly(true);
  log_box_->setAcceptRichText(false);
  log_box_->setUndoRedoEnabled(false);
  log_layout->addWidget(log_box_);
  layout->addWidget(log_group, 3);
  setCentralWidget(central);
  addToolBar(BuildTopToolbar(*this));

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("状态条1"));
  auto* version_caption = new QLabel(QStringLiteral("软件版本"), status);
  version_line_ = new QLabel(status);
  version_line_->setObjectName(QStringLiteral("版本信息"));
  status->addWidget(version_caption);
  status->addWidget(version_line_, 1);
  setStatusBar(status);

  connect(clear_button_, &QPushButton::clicked, this, &MainWindow::OnClearLogClicked);

  run_second_timer_ = std::make_unique<platform::ProgramTimer>(platform::CurrentClock(), [] {
    if (!app::HasProgram()) return;
    // The tick may outlive a session replaced meanwhile: hold the one it counts.
    std::shared_ptr<session::GameSession> session = app::Program().session;
    if (session) engine::OnRunSecondTick(*session);
  });
}

void MainWindow::OnClearLogClicked() { log_box_->clear(); }

void OnMainWindowCreated(MainWindow& window) {
  app::ProgramContext& program = app::Program();
  app::ProgramGlobals& globals = program.globals;
  globals.caption = app::kProgramCaption;
  window.setWindowTitle(Q(globals.caption));
  globals.version = app::kProgramVersion;
  std::string warning;
  if (!app::InitProgramGlobals(globals, program.run_dir, &warning)) {
    app::LogLine(*program.session, "[错误]",
                 "无法创建设置目录 " + (program.run_dir / "Setting").string());
  }
  app::LogLine(*program.session, "[错误]", warning);
  session::PickUserAgent();
  session::InitProtocolAndData();
  // The update check comes between the two loads; the second one reloads only
  // what the check found outdated.
  session::LoadGameData();
  ShowVersionStatus(window);
  window.RunSecondTimer().Start(1000);
}

void ShowVersionStatus(MainWindow& window) {
  const app::ProgramContext& program = app::Program();
  window.VersionLine()->setText(
      Q(app::VersionStatusText(program.globals, program.definitions.ver2)));
}

}  // namespace ui
