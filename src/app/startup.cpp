/*
 * Starts the program, runs one workstation session and shuts it down again. RunQarvo() takes the
 * folder lock, opens and checks the database, installs the shared devices and then hands over to a
 * Workplace. Workplace::run() starts the station link, registers the menu actions, logs the
 * operator in, fills the main window and enters the event loop. The action handlers work on the
 * Session, window and database that the Workplace holds or refers to, so it must outlive them. The
 * exit code travels back to RunQarvo(), where one special value means starting the program again.
 */
#include "app/startup.h"

#include "admin/input_method_window.h"
#include "admin/login_window.h"
#include "admin/operators_window.h"
#include "admin/parameters.h"
#include "admin/password_change_window.h"
#include "admin/screen_lock_window.h"
#include "admin/server_settings_window.h"
#include "admin/settings_hub_window.h"
#include "admin/sms_sender.h"
#include "admin/station_link.h"
#include "admin/workstation.h"
#include "app/exit_window.h"
#include "app/main_window.h"
#include "app/report_actions.h"
#include "app/room_board_view.h"
#include "app/startup_probe.h"
#include "app/technician_board_view.h"
#include "billing/agreements_window.h"
#include "billing/vip_levels_window.h"
#include "data/report_template.h"
#include "billing/payment_lines_window.h"
#include "billing/payment_methods_window.h"
#include "consumption/item_setup_window.h"
#include "consumption/remark_window.h"
#include "consumption/sales_detail_window.h"
#include "devices/cash_drawer.h"
#include "devices/customer_display.h"
#include "devices/local_station_window.h"
#include "devices/stations.h"
#include "devices/stations_window.h"
#include "frontdesk/area_choice_window.h"
#include "frontdesk/room_setup_window.h"
#include "maintenance/demo_shop.h"
#include "maintenance/initialisation_window.h"
#include "maintenance/parameters_window.h"
#include "maintenance/restore.h"
#include "members/fingerprint_repair_window.h"
#include "members/fingerprint_simulator.h"
#include "members/fingerprint_simulator_window.h"
#include "members/fingerprint_start.h"
#include "members/reader_settings_window.h"
#include "members/members_window.h"
#include "reports/recharge_query_window.h"
#include "shifts/handover_window.h"
#include "shifts/shift_history_window.h"
#include "staff/area_window.h"
#include "staff/commission_settings_window.h"
#include "staff/commission_statistics_window.h"
#include "staff/employee_window.h"
#include "data/connection_config.h"
#include "data/connection_watch.h"
#include "data/failure_log.h"
#include "data/help_guide.h"
#include "data/install_layout.h"
#include "data/owner_only_files.h"
#include "data/schema.h"
#include "data/schema_version.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "data/two_phase_commit.h"
#include "ui/grid_export_action.h"
#include "ui/help_window.h"
#include "ui/prompt_windows.h"
#include "ui/report_renderer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QScreen>
#include <QUrl>
#include <cstdio>

namespace qarvo {

namespace {

struct Options {
    QString folder;
    bool demo = false;
    bool smoke = false;
};

Options parseOptions(QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("足疗管理系统"));
    parser.addHelpOption();
    QCommandLineOption folderOption(QStringLiteral("folder"),
                                    QStringLiteral("Program folder: settings files and database/ (default: beside the program, "
                                                   "or ~/.local/share/Qarvo when installed)."),
                                    QStringLiteral("DIR"));
    parser.addOption(folderOption);
    QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Fill an empty shop with demonstration data."));
    parser.addOption(demoOption);
    QCommandLineOption smokeOption(QStringLiteral("smoke"),
                                   QStringLiteral("Start up to the login window, then leave with 0 (an installation check)."));
    parser.addOption(smokeOption);
    // process() ends the program itself for --help or an unknown option, so the lines below see
    // valid arguments only.
    parser.process(app);
    Options options;
    options.folder = PrepareProgramFolder(parser.value(folderOption), QCoreApplication::applicationDirPath(), UserProgramFolder());
    options.demo = parser.isSet(demoOption);
    options.smoke = parser.isSet(smokeOption);
    return options;
}

// Everything one running workstation holds, from login to exit.
class Workplace {
public:
    // The initialisers depend on the order of the members: session_ is built before window_, which
    // keeps a reference to it, and displayPort_ before display_. Moving a declaration changes that
    // order, whatever is written here.
    Workplace(ProgramFolder& folder, SecretStore& secrets, Database& db, const DemoStart& demo)
        : folder_(folder), secrets_(secrets), db_(db), demo_(demo.active), demoMessage_(demo.message), window_(db, folder, session_),
          display_(folder.system(), displayPort_) {
        InstallCustomerDisplay(&display_);
    }
    // The body of a destructor runs before the members are destroyed, so the global pointers are
    // cleared while the router and the display still exist.
    ~Workplace() {
        InstallFingerprintRouter(nullptr);
        InstallCustomerDisplay(nullptr);
    }

    // Returns the process exit code.
    int run(QApplication& app, bool smoke) {
        // A configured address wins; otherwise the detected one is used. It must be settled before
        // LoadWorkstation(), which takes it as an argument.
        StationLinkConfig config = StationLinkConfigFor(folder_.system());
        if (config.ownAddress.isEmpty())
            config.ownAddress = LocalIPv4Address();
        session_.workstation = LoadWorkstation(db_, folder_.system(), config.ownAddress);
        folder_.system().setFlag(QStringLiteral("DXQFStart"), QStringLiteral("DXQFStart"), true);
        link_ = std::make_unique<StationLink>(config);
        // The operator number is read at the time of asking, so the link follows the login without
        // being told.
        link_->setOperatorSource([this] { return session_.operatorNo; });
        link_->start();

        // Handlers are registered before anybody has logged in; applyRights() below adjusts the
        // actions to the operator's rights.
        registerActions();
        InstallHelpKey(&app);
        // The link is already started here because the login asks it whether a staff number is in
        // use at another workstation.
        TFlogin login(db_, session_, folder_, [this](const QString& staffNo) { return link_->StaffInUseElsewhere(staffNo); });
        const std::unique_ptr<StartupProbe> probe = StartupProbe::FromEnvironment();
        if (probe)
            probe->watchLogin(&login);
        bool loginShown = false;
        if (smoke) {
            // The installation check ends here: database made or opened, login window up.
            QTimer::singleShot(0, &login, [this, &login, &loginShown] {
                loginShown = login.isVisible();
                if (loginShown)
                    std::printf("Qarvo: login window shown; program folder %s, templates %s, guide %s\n",
                                qPrintable(folder_.path()), qPrintable(ShippedReportFolder()), qPrintable(HelpFolder()));
                login.reject();
            });
        }
        // A cancelled login is a normal end with 0. With --smoke the result is 0 if the window was
        // seen and 1 if it was not.
        if (login.exec() != QDialog::Accepted)
            return smoke && !loginShown ? 1 : 0;

        // Read before applyRights(), because the IC-card menu item depends on the icCards
        // parameter.
        session_.parameters.stockKeeping = ReadParameter(db_, QStringLiteral("QT_KFGL")).flag;
        session_.parameters.icCards = ReadParameter(db_, QStringLiteral("ICCARD")).flag;
        session_.workstation.memberNotices = folder_.system().flag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), false);
        session_.workstation.noticeSignature = folder_.system().text(QStringLiteral("DXQM"), QStringLiteral("DXQM"));
        window_.applyRights();
        // Set after the login, so the exit dialog and its record belong to a logged-in operator.
        window_.setCloseGuard([this] { return confirmExit(); });
        StartSmsSender(folder_);
        // Without a window manager "maximised" means nothing: fill the screen ourselves.
        window_.setGeometry(window_.screen()->availableGeometry());
        window_.showMaximized();
        // Attached before startBoards(), so the probe is in place when the board is first filled.
        if (probe)
            probe->watchBoard(window_.roomBoard());
        if (!demoMessage_.isEmpty())
            window_.statusBar()->showMessage(demoMessage_);
        window_.startBoards(link_.get());
        if (session_.workstation.memberServerLink) {
            const MemberLogin login = LoadMemberLogin(folder_.system(), secrets_, session_.workstation.memberServer,
                                                      session_.workstation.memberDatabase);
            // The shared station row keeps no password: this workstation's sealed one is used.
            session_.workstation.memberPassword = login.password;
            // A failed link does not stop the program: the message is shown and the shop goes on
            // without a member connection.
            memberLink_ = OpenMemberLink(session_.workstation.memberServer, session_.workstation.memberDatabase,
                                         login.password, login.user);
            if (!memberLink_.result)
                prompter_.info(memberLink_.result.message);
            // A borrowed pointer: memberLink_ owns the connection, and a null here means there is
            // none.
            session_.memberDb = memberLink_.db.get();
            if (session_.memberDb) {
                window_.connectionWatch()->watch(*session_.memberDb);  // lost and found again like the shop's
                resolveMemberCommits();
            }
            // A write left undecided by a crash or a lost connection is finished within minutes.
            QObject::connect(&memberResolver_, &QTimer::timeout, [this] { resolveMemberCommits(); });
            // The timer runs even if the link failed; resolveMemberCommits() then returns at once.
            memberResolver_.start(kMemberResolverMs);
        }
        if (session_.parameters.fingerprint)
            startFingerprints();
        // The restart wish overrides the event loop's own code, because the handlers end the loop
        // with exit(0) whether or not a restart follows.
        const int code = app.exec();
        return restart_ ? kRestartCode : code;
    }

    // Passed from run() to RunQarvo() only, which turns it into a relaunch and returns 0 to the
    // system. It must differ from the ordinary codes 0 and 1.
    static constexpr int kRestartCode = 1000;

private:
    // Handlers capture this and build their window on the stack for each call, so a window starts
    // fresh and is gone when exec() returns. They run from the event loop, while the Workplace is
    // alive.
    void registerActions() {
        window_.setAction(MainAction::SettingsHub, [this] { openSettingsHub(); });
        RegisterReportActions(window_, db_, session_, folder_);
        // Goes through the hub's own action, so an operator whose rights disable the hub cannot
        // reach it by this item either.
        window_.setAction(MainAction::Parameters, [this] {
            if (QAction* hub = window_.action(MainAction::SettingsHub); hub && hub->isEnabled())
                hub->trigger();
        });
        window_.setAction(MainAction::Initialisation, [this] {
            WidgetPrompter prompter(&window_);
            TFxtcsh window(db_, folder_, session_, prompter, &window_);
            window.exec();
        });
        window_.setAction(MainAction::ScreenLock, [this] {
            TFxtsp lock(db_, session_, nullptr, &window_);
            lock.exec();
        });
        window_.setAction(MainAction::ChangePassword, [this] {
            TFmmxg change(db_, session_.operatorNo, nullptr, &window_);
            change.exec();
        });
        window_.setAction(MainAction::ServerSettings, [this] {
            TFSqlServer dialog(folder_, secrets_, prompter_, &window_);
            dialog.exec();
            // restart_ is set before the loop is ended: run() looks at it as soon as app.exec()
            // returns and hands the restart code to RunQarvo().
            if (dialog.restartRequested()) {
                restart_ = true;
                QCoreApplication::exit(0);
            }
        });
        window_.setAction(MainAction::IcCardSetup, [this] {
            TFICCSSZ dialog(folder_.system(), secrets_, prompter_, &window_);
            dialog.exec();
        });
        window_.setAction(MainAction::StationChoice, [this] {
            TFbjszsyd dialog(db_, folder_.system(), prompter_, &window_);
            // exit() ends the nested loop of this dialog as well as the main one. restart_ stays
            // false, so the program closes and the user starts it again by hand.
            QObject::connect(&dialog, &TFbjszsyd::restartNeeded, [] { QCoreApplication::exit(0); });
            dialog.exec();
        });
        window_.setAction(MainAction::ReceiptPrinter, [this] {
            TFsfdyjxz dialog(folder_.system(), prompter_, QPrinterInfo::availablePrinterNames(), &window_);
            dialog.exec();
        });
        window_.setAction(MainAction::InputMethod, [this] {
            TFxtsrf dialog(folder_.system(), nullptr, &window_);
            dialog.exec();
        });
        window_.setAction(MainAction::About, [this] {
            QMessageBox::about(&window_, QStringLiteral("关于我们"),
                               QStringLiteral("足疗管理系统 ") + kProgramVersion + QStringLiteral("\n数据库版本 5.1"));
        });
        window_.setAction(MainAction::AreaChoice, [this] {
            TFbjqyxz dialog(db_, session_, folder_, prompter_, &window_);
            if (dialog.exec() == QDialog::Accepted) {
                window_.applyRights();  // refreshes the area pane
                // rebuild() reads the area code from the session again; the room-type tab and the
                // state filter stay as they were.
                window_.roomBoard()->rebuild();
            }
        });
        window_.setAction(MainAction::DemoShop, [this] {
            const OpResult result = LoadDemoShop(db_);
            // The message is shown for success and failure alike, but the boards are reloaded only
            // after success. rebuildTabs() is used because the room types may be new too.
            prompter_.info(result.message);
            if (result) {
                window_.roomBoard()->rebuildTabs();
                window_.technicianBoard()->rebuildTabs();
            }
        });
        window_.setAction(MainAction::Members, [this] {
            // A station linked to a remote member database keeps its members there.
            // Logic gets the shop's database; member rows go to the session's member database.
            TFhygl window(db_, session_, folder_, prompter_, memberLink_.db != nullptr, &window_);
            // Both openers capture the members window by reference. That holds because the window
            // keeps them itself and they run while it is open. Being its children, the inner
            // dialogs open above it.
            window.setAgreementOpener([this, &window] {
                TFxykhgl agreements(db_, session_, folder_, prompter_, &window);
                agreements.exec();
            });
            window.setRechargeQueryOpener([this, &window] {
                // The query receives whatever MemberDatabase() picks for this session, whereas the
                // agreements window above gets the shop's database and the session.
                TFczdcx query(MemberDatabase(db_, session_), session_, prompter_, &window);
                query.exec();
            });
            window.exec();
        });
        // The query hub reaches this handler too, through runAction(), so a change here alters
        // both ways in.
        window_.setAction(MainAction::Commissions, [this] {
            TFygtctj window(db_, session_, folder_, prompter_, &window_);
            window.exec();
        });
        window_.setAction(MainAction::SalesDetail, [this] {
            TFxfmxcx window(db_, session_, prompter_, &window_);
            window.exec();
        });
        window_.setAction(MainAction::PaymentDetail, [this] {
            TFfkfsmx window(db_, session_, prompter_, &window_);
            window.exec();
        });
        window_.setAction(MainAction::ShiftHandover, [this] {
            TFczyjb window(db_, session_, prompter_, receiptPrinter(), &window_);
            window.exec();
            // exit() ends the event loop without closing the window, so the close guard and its
            // exit dialog are not involved.
            if (window.handedOver())
                QCoreApplication::exit(0);  // the next shift starts with a new login
        });
        window_.setAction(MainAction::ShiftHistory, [this] {
            TFjblscx window(db_, session_, prompter_, receiptPrinter(), &window_);
            window.exec();
        });
        window_.setAction(MainAction::Help, [this] {
            HelpWindow help(QString(), &window_);
            help.exec();
        });
    }

    // 3 * 60 * 1000 = 180000 ms, one attempt every three minutes.
    static constexpr int kMemberResolverMs = 3 * 60 * 1000;

    // Called once after linking and then by the timer. An exception is logged and not passed on,
    // so the next tick tries again. Old decisions are forgotten after a successful pass; if
    // resolving throws, that call is skipped and the records stay for the next attempt.
    void resolveMemberCommits() {
        if (!session_.memberDb)
            return;
        try {
            ResolveMemberCommits(db_, *session_.memberDb);
            ForgetOldMemberDecisions(db_);
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("会员数据库两阶段提交"), e);
        }
    }

    // The engine lives until the program ends; a failed start turns fingerprints off until then.
    // The templates are read where the members are kept.
    void startFingerprints() {
        // The simulator is chosen when the settings ask for it, or in a demo whose settings have
        // no Backend entry. A demo with an entry naming another backend gets the libfprint
        // matcher.
        const bool simulated = ReadFingerprintBackend(folder_.system()) == FingerprintBackend::Simulated ||
                               (demo_ && !folder_.system().contains(kFingerprintSection, QStringLiteral("Backend")));
        fingerprints_ = StartFingerprints(MemberDatabase(db_, session_), folder_,
                                          MakeFingerprintMatcher(simulated ? FingerprintBackend::Simulated : FingerprintBackend::LibFprint));
        if (fingerprints_.code != FingerprintStartCode::Ready) {
            // Changes this session only; the stored parameter is not written, so the next start
            // tries again.
            session_.parameters.fingerprint = false;
            prompter_.info(fingerprints_.message);
            return;
        }
        // The router stays owned by fingerprints_; the destructor above withdraws this pointer
        // before that member goes.
        InstallFingerprintRouter(fingerprints_.router.get());
        // The window needs the simulated matcher itself, so the cast gives null for a real reader,
        // and without the demo no window is opened.
        if (auto* matcher = dynamic_cast<SimulatedMatcher*>(fingerprints_.matcher.get()); matcher && demo_) {
            simulator_ = std::make_unique<FingerprintSimulatorWindow>(*matcher, &window_);
            // The size must be final before the position is worked out from it.
            simulator_->adjustSize();
            // Bottom right, clear of the toolbar and the room buttons.
            const QRect area = window_.screen()->availableGeometry();
            // In an available area of 1920 by 1040 at the origin, right() is 1919 and bottom() is
            // 1039. A window of 300 by 200 then lands at x = 1919 - 300 - 60 = 1559 and y = 1039 -
            // 200 - 140 = 699.
            simulator_->move(area.right() - simulator_->width() - 60, area.bottom() - simulator_->height() - 140);
            simulator_->show();
        }
    }

    void openFingerprintHelp(QWidget* parent) {
        WidgetPrompter prompter(parent);
        TFZwyjjfa dialog(MemberDatabase(db_, session_), folder_, prompter, parent);
        dialog.exec();
    }

    // System.ini [sydPrint] sydPrint: the handover printer; empty asks with the print dialog.
    QString receiptPrinter() { return folder_.system().text(QStringLiteral("sydPrint"), QStringLiteral("sydPrint")); }

    // Builds the hub's map of buttons to windows and runs it modally. Each opener receives the
    // parent from the hub, and where a prompter is needed it makes one on that parent, so messages
    // appear over the window in front. Openers whose data the main window displays refresh it
    // after their window closes.
    void openSettingsHub() {
        HubOpeners openers;
        openers[HubButton::Operators] = [this](QWidget* parent) {
            TFczysz window(db_, session_, nullptr, parent);
            window.exec();
        };
        openers[HubButton::Areas] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFbmgl window(db_, session_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Stations] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFsydsz window(db_, session_, folder_, secrets_, prompter, QPrinterInfo::availablePrinterNames(), parent);
            // Common settings take effect only after a restart: the program ends.
            QObject::connect(&window, &TFsydsz::restartNeeded, [] { QCoreApplication::exit(0); });
            window.exec();
        };
        openers[HubButton::Employees] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFygzl window(db_, session_, folder_, prompter, parent);
            window.exec();
            // Runs whether or not anything was saved, so the technician tiles show the staff as
            // now stored.
            window_.technicianBoard()->rebuild();
        };
        openers[HubButton::Commissions] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFygtcsz window(db_, session_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Rooms] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFkfsz window(db_, session_, prompter, parent);
            window.exec();
            // The tabs are read again as well, because the setup window may have changed the room
            // types.
            window_.roomBoard()->rebuildTabs();
        };
        openers[HubButton::Items] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFxfxmsz window(db_, session_, folder_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Payments] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFfkfssz window(db_, session_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Remarks] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFxtsmsz window(db_, session_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Discounts] = [this](QWidget* parent) {
            WidgetPrompter prompter(parent);
            TFhydj window(db_, session_, prompter, parent);
            window.exec();
        };
        openers[HubButton::Maintenance] = [this](QWidget* parent) {
            TFxtcssz window(db_, folder_, session_, nullptr, [this, parent] { openFingerprintHelp(parent); }, parent);
            window.exec();
            window_.applyRights();  // the IC-card item follows the saved parameter
        };
        TFxtsz hub(session_, std::move(openers), &window_);
        // The hub is the context object, so the connection ends with it and the captured reference
        // cannot be used afterwards.
        QObject::connect(hub.initialisationAction(), &QAction::triggered, &hub, [this, &hub] {
            WidgetPrompter prompter(&hub);
            TFxtcsh window(db_, folder_, session_, prompter, &hub);
            window.exec();
        });
        hub.exec();
    }

    // Serves as the main window's close guard: true lets it close, false keeps it open. The dialog
    // supplies the choice, and RecordExit() carries it out and decides whether the program ends.
    bool confirmExit() {
        TFxttc dialog(BackupFolder(folder_), session_.workstation.mayBackUp, &window_);
        dialog.exec();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ExitOutcome outcome;
        try {
            outcome = RecordExit(db_, folder_, session_.operatorNo, dialog.choice(), session_.workstation.mayBackUp,
                                 QDateTime::currentDateTime());
        } catch (const std::exception& e) {
            // The wait cursor is a stack in Qt, so this path needs its own restore. It comes
            // before the message box, which would otherwise show the busy cursor.
            QGuiApplication::restoreOverrideCursor();
            prompter_.info(QString::fromStdString(e.what()));
            // An exit that could not be recorded keeps the program open, and the operator can try
            // again.
            return false;
        }
        QGuiApplication::restoreOverrideCursor();
        // A failed backup is reported but does not by itself hold the program open; programEnds
        // alone decides.
        if (dialog.choice() == ExitChoice::Backup && outcome.backup.code != kBackupDone)
            prompter_.info(QStringLiteral("数据库备份失败！\n") + outcome.backup.detail);
        return outcome.programEnds;
    }

    ProgramFolder& folder_;
    SecretStore& secrets_;
    Database& db_;
    bool demo_ = false;
    QString demoMessage_;  // why --demo changed nothing, for the status bar
    Session session_;
    // Declared before the link, the timer and the simulator window, and therefore destroyed after
    // them.
    TFmain window_;
    WidgetPrompter prompter_{&window_};
    std::unique_ptr<StationLink> link_;
    MemberLink memberLink_;
    // Destroyed before memberLink_, so no tick can come once the member connection is gone.
    QTimer memberResolver_;
    SerialDisplayPort displayPort_;
    CustomerDisplay display_;
    bool restart_ = false;
    FingerprintStart fingerprints_;
    // Last on purpose: it goes first at destruction, while the matcher it refers to still exists
    // in fingerprints_. It also goes before window_, its parent, which therefore does not delete
    // it a second time.
    std::unique_ptr<FingerprintSimulatorWindow> simulator_;
};

}  // namespace

int RunQarvo(QApplication& app) {
    // The folder holds the secrets' key and the password hashes: whatever the program creates
    // there (database, journal, backups, logs, templates) is its owner's only.
    RestrictNewFilesToOwner();
    // Comes after the restriction because PrepareProgramFolder() inside it is the first step that
    // deals with the folder.
    const Options options = parseOptions(app);
    WidgetPrompter prompter(nullptr);

    QLockFile instance(QDir(options.folder).filePath(QStringLiteral("Qarvo.lock")));
    // A wait of 0 means one attempt without delay. The lock belongs to the folder, so copies
    // started with different --folder values can run side by side, while a second one on the same
    // folder leaves with 0.
    if (!instance.tryLock(0)) {
        QMessageBox::information(nullptr, QStringLiteral("提示信息"), QStringLiteral("程序已经运行,请稍后！"));
        return 0;
    }

    ProgramFolder folder(options.folder);
    // Set up before the first step that may call LogFailure().
    ConfigureFailureLog(folder.filePath(QStringLiteral("log")));
    // Both pointers are declared outside the try block so that the handler can see how far the
    // start got.
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<Database> db;
    try {
        secrets = std::make_unique<SecretStore>(folder.filePath(QStringLiteral("secret.key")));
        db = OpenWorkstationDatabase(LoadConnectionSettings(folder, *secrets));
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("连接数据库"), e);
        prompter.info(QStringLiteral("数据库连接失败！\n") + QString::fromStdString(e.what()));
        // Without a secret store the settings dialog cannot be built, so the offer is made only if
        // the key file was opened and the failure came later. Changed settings are used at the
        // next start, since this run ends with 1 either way.
        if (secrets && prompter.question(QStringLiteral("是否修改数据库配置？"))) {
            TFSqlServer dialog(folder, *secrets, prompter);
            dialog.exec();
        }
        return 1;
    }
    RemoveRestoreLeftovers(*db);
    // Checked before createMissingOwnParts(), so a database of a refused version gets no new
    // tables from this program.
    if (const OpResult version = CheckSchemaVersion(*db); !version) {
        prompter.info(version.message);
        return 1;
    }
    try {
        // Duplicate card numbers do not stop the shop: the operator is told which to replace.
        if (const QString problem = Schema::createMissingOwnParts(*db); !problem.isEmpty())
            prompter.info(problem);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("创建数据表"), e);
        prompter.info(QStringLiteral("数据库连接失败！\n") + QString::fromStdString(e.what()));
        return 1;
    }

    // The option fills only an empty shop; a real one is left as it is, without the simulator.
    DemoStart demo;
    if (options.demo) {
        // demo.active later steers the fingerprint simulator; a message is printed here and shown
        // again in the status bar after the login.
        demo = StartDemo(*db);
        if (!demo.message.isEmpty())
            qInfo("%s", qPrintable(demo.message));
    }

    // The report output, the drawer and the settings are installed as plain pointers to objects in
    // this function. They are set before the Workplace exists and withdrawn after it has gone, so
    // its windows can use them throughout.
    QtReportOutput reports(ReportTemplateFolders(folder));
    InstallReportOutput(&reports);
    RawPrinterDrawer drawer;
    InstallCashDrawerDevice(&drawer);
    InstallExportSettings(&folder.system());
    int code = 0;
    {
        // The block ends the Workplace, with its windows and link, before the devices are
        // withdrawn and the database may be closed.
        Workplace workplace(folder, *secrets, *db, demo);
        code = workplace.run(app, options.smoke);
    }
    InstallCashDrawerDevice(nullptr);
    InstallExportSettings(nullptr);
    InstallReportOutput(nullptr);
    if (code == Workplace::kRestartCode) {
        // Database and lock are released before the new process starts; it tries the lock once
        // without waiting and would otherwise report that the program is already running.
        db.reset();
        instance.unlock();
        // mid(1) drops the program's own name: a start with "--folder DIR" hands on exactly those
        // two arguments.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        return 0;
    }
    return code;
}

}  // namespace qarvo
