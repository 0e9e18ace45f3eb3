#include "ui/main_window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QTreeWidget>
#include <cmath>

#include "activities/growth/run_sword_divination.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/second_tick.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "ui/boss_key.h"
#include "ui/panel_controls.h"
#include "ui/panel_wiring.h"
#include "ui/program_font.h"
#include "ui/qt_ui_services.h"
#include "ui/road_controls.h"
#include "ui/settings_handlers.h"
#include "ui/skin.h"
#include "ui/startup_files.h"
#include "ui/window_hooks.h"
#include "ui_bag_tab.h"
#include "ui_basic2_tab.h"
#include "ui_basic3_tab.h"
#include "ui_basic_tab.h"
#include "ui_events_tab.h"
#include "ui_guild_tab.h"
#include "ui_main_window.h"
#include "ui_other_tab.h"
#include "ui_partner_tab.h"
#include "ui_strengthen_tab.h"
#include "ui_tactics_tab.h"
#include "ui_time_tab.h"
#include "web/game_data.h"
#include "web/user_agent.h"

namespace ui {

// The window's form and one form per tab page.
struct MainWindow::Forms {
  Ui::MainWindow window;
  Ui::TimeTab time;
  Ui::PartnerTab partner;
  Ui::BagTab bag;
  Ui::BasicTab basic;
  Ui::Basic2Tab basic2;
  Ui::Basic3Tab basic3;
  Ui::StrengthenTab strengthen;
  Ui::EventsTab events;
  Ui::OtherTab other;
  Ui::GuildTab guild;
  Ui::TacticsTab tactics;
};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Log lines the box shows whole above the empty line after the newest one.
constexpr int kLogLinesShown = 6;

void SetColumnWidths(QTreeWidget* tree, std::initializer_list<int> widths) {
  // A stretched last column would count the list's free room as a column's width.
  tree->header()->setStretchLastSection(false);
  int column = 0;
  for (int width : widths) tree->setColumnWidth(column++, width);
  ReserveRoomForColumns(tree);
}

template <class Handler>
std::unique_ptr<platform::ProgramTimer> MakeTimer(Handler handler) {
  return std::make_unique<platform::ProgramTimer>(platform::CurrentClock(), std::move(handler));
}

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

// The log's text keeps its side margins but barely any above and below: the window's
// height has no room to spare for them.
void TrimLogMargins(QTextDocument& log) {
  QTextFrameFormat root = log.rootFrame()->frameFormat();
  root.setTopMargin(1);
  root.setBottomMargin(1);
  log.rootFrame()->setFrameFormat(root);
}

// The box's height for `lines` log lines and the empty one after the newest, as the box
// lays the log's runs out: their font, not the box's, sets the height of a line.
int LogBoxHeight(const QTextEdit& log, int lines) {
  QTextEdit sample;
  sample.setFont(log.font());
  sample.setLineWrapMode(QTextEdit::NoWrap);
  sample.document()->rootFrame()->setFrameFormat(log.document()->rootFrame()->frameFormat());
  for (int i = 0; i < lines; ++i) AppendRun(sample, "=>[系统]挂机\r\n", platform::LogFont{});
  const qreal text = sample.document()->documentLayout()->documentSize().height();
  return static_cast<int>(std::ceil(text)) + 2 * log.frameWidth();
}

// While the user has not scrolled up, the box keeps its newest line in view when it is
// resized or its text grows: without this a shrinking box keeps its top line instead.
void FollowNewestLine(QTextEdit& box) {
  QScrollBar* bar = box.verticalScrollBar();
  auto at_bottom = std::make_shared<bool>(true);
  QObject::connect(bar, &QScrollBar::valueChanged, &box,
                   [bar, at_bottom](int value) { *at_bottom = value >= bar->maximum(); });
  // Emitted before the slider bounds its old value to the new range.
  QObject::connect(bar, &QScrollBar::rangeChanged, &box, [bar, at_bottom](int, int maximum) {
    if (*at_bottom) bar->setValue(maximum);
  });
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), forms_(std::make_unique<Forms>()) {
  // The window was made with the platform's font, before the program's was chosen; it
  // and every control it holds take the program's.
  UseChineseFont();
  setFont(QApplication::font());
  Forms& f = *forms_;
  f.window.setupUi(this);
  f.time.setupUi(f.window.时间信息页);
  f.partner.setupUi(f.window.伙伴信息页);
  f.bag.setupUi(f.window.背包信息页);
  f.basic.setupUi(f.window.基础功能页);
  f.basic2.setupUi(f.window.基础功能2页);
  f.basic3.setupUi(f.window.基础功能3页);
  f.strengthen.setupUi(f.window.装备强化页);
  f.events.setupUi(f.window.定时活动页);
  f.other.setupUi(f.window.其他设置页);
  f.guild.setupUi(f.window.帮派活动页);
  f.tactics.setupUi(f.window.战术设置页);

  // Column widths of the lists, as the panels that fill them define them.
  SetColumnWidths(f.time.强化时间_列表框, {30, 120});
  SetColumnWidths(f.partner.伙伴_列表框, {80, 40, 50, 50, 50, 50, 50, 50, 110});
  SetColumnWidths(f.bag.背包_列表框, {45, 125, 65, 36});
  SetColumnWidths(f.bag.仓库_列表框, {45, 125, 65, 36});
  SetColumnWidths(f.strengthen.设置_强化列表框, {70, 80, 125, 60});
  SetColumnWidths(f.other.黑市_列表框, {45, 150, 45, 100, 60, 0});
  f.other.黑市_列表框->setColumnHidden(5, true);
  f.window.广告外形框->hide();
  // It shows the server id and the portal's player name: text from outside, never markup.
  f.window.日志标签->setTextFormat(Qt::PlainText);
  // The log group keeps one height whatever the tab page or the ad frame asks for, and
  // its box follows the newest line whole.
  QTextEdit* log = f.window.日志框;
  TrimLogMargins(*log->document());
  log->setFixedHeight(LogBoxHeight(*log, kLogLinesShown));
  f.window.日志分组框->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FollowNewestLine(*log);
  // Eleven titles side by side at the window's width, in either skin state: the tabs
  // take the same small padding whatever style draws them.
  Tabs()->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));

  addToolBar(BuildTopToolbar(*this));

  QStatusBar* status = f.window.状态条1;
  auto* version_caption = new QLabel(QStringLiteral("软件版本"), status);
  version_caption->setObjectName(QStringLiteral("软件版本标签"));
  version_line_ = new QLabel(status);
  version_line_->setObjectName(QStringLiteral("版本信息"));
  status->addWidget(version_caption);
  status->addWidget(version_line_, 1);

  connect(f.window.清除按钮, &QPushButton::clicked, this, &MainWindow::OnClearLogClicked);
  connect(f.other.皮肤按钮, &QPushButton::clicked, this,
          [this] { OnSkinButtonClicked(*SkinButton(), app::Program().globals.softset_path); });
  connect(f.other.测试按钮, &QPushButton::clicked, this, [] {
    if (app::HasProgram()) growth::RunSwordDivination(app::Program().session);
  });
  connect(f.other.聊天室按钮, &QPushButton::clicked, this, [] { RunHook(Hooks().open_chat_room); });
  ConnectSettingHandlers(*this);
  ConnectPanelHandlers(*this);

  run_second_timer_ = MakeTimer([] {
    if (!app::HasProgram()) return;
    // The tick may outlive a session replaced meanwhile: hold the one it counts.
    std::shared_ptr<session::GameSession> session = app::Program().session;
    if (session) engine::OnRunSecondTick(*session);
  });
  auto_play_timer_ = MakeTimer([] { RunHook(Hooks().auto_play_timer); });
  five_minute_timer_ = MakeTimer([] { RunHook(Hooks().five_minute_timer); });
  ad_scroll_timer_ = MakeTimer([this] { OnAdScrollTimer(*this); });
}

MainWindow::~MainWindow() {
  // The skin lives as long as the window that put it on.
  if (IsSkinAttached()) DetachSkin();
}

QTextEdit* MainWindow::LogBox() const { return forms_->window.日志框; }
QLabel* MainWindow::LogLabel() const { return forms_->window.日志标签; }
QTabWidget* MainWindow::Tabs() const { return forms_->window.高级选择夹1; }
QPushButton* MainWindow::SkinButton() const { return forms_->other.皮肤按钮; }

void MainWindow::OnClearLogClicked() {
  LogBox()->clear();
  // Clearing starts the text afresh, with the default margins.
  TrimLogMargins(*LogBox()->document());
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) OnMainWindowStateChanged(*this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (OnMainWindowCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::StartTimers() {
  run_second_timer_->Start(1000);
  auto_play_timer_->Start(120000);
  five_minute_timer_->Start(300000);
}

void OnMainWindowCreated(MainWindow& window) {
  app::ProgramContext& program = app::Program();
  app::ProgramGlobals& globals = program.globals;
  // The timers already run while the modal update window is open.
  window.StartTimers();
  globals.caption = app::kProgramCaption;
  window.setWindowTitle(Q(globals.caption));
  globals.version = app::kProgramVersion;
  std::string warning;
  if (!app::InitProgramGlobals(globals, program.run_dir, &warning)) {
    const std::string folder = (program.run_dir / "Setting").string();
    app::LogLine(*program.session, "[错误]",
                 "无法创建设置目录 " + folder + "，设置和登录记录都不能保存");
    platform::Ui().ShowMessageBox(
        "提示", "无法创建设置目录！\r\n" + folder + "\r\n\r\n设置和登录记录都不能保存。",
        platform::MessageIcon::Error);
  }
  if (!warning.empty()) app::LogLine(*program.session, "[错误]", warning);
  if (!WriteMissingDefaultFiles(program.run_dir)) {
    app::LogLine(*program.session, "[错误]", "无法写入程序目录下的默认文件");
  }
  globals.script_version = platform::IniRead(globals.server_ini_path, "ver", "ver", "");
  ApplySkinSetting(*window.SkinButton(), globals.softset_path);
  session::PickUserAgent();
  program.account_list.clear();
  globals.ad_texts.clear();
  session::InitProtocolAndData();
  RunHook(Hooks().update_check);
  // The second load reloads only what the update check found outdated.
  session::LoadGameData();
  ShowVersionStatus(window);
  if (platform::IniRead(globals.softset_path, "DelOldFile", "Open", "No") == "Yes") {
    DeleteOldExecutables(
        program.run_dir,
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
  }
}

void ShowVersionStatus(MainWindow& window) {
  const app::ProgramContext& program = app::Program();
  window.VersionLine()->setText(
      Q(app::VersionStatusText(program.globals, program.definitions.ver2)));
  auto* frame = window.findChild<QWidget*>(QStringLiteral("广告外形框"));
  const bool ads = !program.globals.ad_texts.empty();
  if (frame) frame->setVisible(ads);
  if (ads) {
    window.AdScrollTimer().Start(10);
  } else {
    window.AdScrollTimer().Stop();
  }
}

void OnAdScrollTimer(MainWindow& window) {
  auto* frame = window.findChild<QWidget*>(QStringLiteral("广告外形框"));
  auto* text = window.findChild<QLabel*>(QStringLiteral("广告超文本框"));
  if (!frame || !text) return;
  const std::vector<std::string>& ads = app::Program().globals.ad_texts;
  window.AdScrollTimer().Start(10);
  text->move(text->x(), text->y() - 1);
  if (text->y() + text->height() == 1) {
    text->move(text->x(), frame->height() - 2);
    int& index = window.AdIndex();
    ++index;
    if (index > static_cast<int>(ads.size())) index = 1;
    if (!ads.empty()) text->setText(Q(ads[static_cast<size_t>(index - 1)]));
  }
  if (text->y() == 2) window.AdScrollTimer().Start(10000);
}

}  // namespace ui
