/*
 * Lets the operator choose between the local database file and a PostgreSQL server, and stores the
 * choice. The constructor fills the fields from the stored settings, entered() turns them back
 * into a ConnectionSettings, and connectAndStore() hands that to ConnectAndStoreServer. The dialog
 * does not restart the program itself: it only remembers the answer for its caller.
 */
#include "admin/server_settings_window.h"

#include "data/connection_config.h"
#include "data/prompter.h"
#include "data/settings_file.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarvo {

TFSqlServer::TFSqlServer(ProgramFolder& folder, const SecretStore& secrets, Prompter& prompter, QWidget* parent)
    : QDialog(parent), folder_(folder), secrets_(secrets), prompter_(prompter) {
    setWindowTitle(QStringLiteral("客户端数据库配置"));
    const ServerForm stored = LoadServerForm(folder, secrets);
    const ConnectionSettings& current = stored.settings;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    kind_ = new QComboBox(this);
    kind_->addItems({QStringLiteral("本机数据库文件"), QStringLiteral("服务器数据库 (PostgreSQL)")});
    // Index 1 means the server throughout: updateFields() and entered() test for the same number,
    // so the order of the two items must not change.
    kind_->setCurrentIndex(current.engine == Engine::PostgreSQL ? 1 : 0);
    // Stored server values are shown only when PostgreSQL is the current engine; otherwise this
    // field and the ones below start with defaults.
    server_ = new QLineEdit(current.engine == Engine::PostgreSQL ? current.host : QStringLiteral("127.0.0.1"), this);
    port_ = new QSpinBox(this);
    port_->setRange(1, 65535);
    port_->setValue(current.engine == Engine::PostgreSQL ? current.port : 5432);
    user_ = new QLineEdit(current.engine == Engine::PostgreSQL ? current.user : QStringLiteral("sa"), this);
    // The stored password never comes back into the field; left empty it is used again, but
    // only for the server it was stored with.
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    // The form reports only that a password exists, and the placeholder passes this on without
    // filling the field.
    if (stored.passwordStored)
        password_->setPlaceholderText(QStringLiteral("●●●●●● 已保存，不修改请留空"));
    database_ = new QLineEdit(current.engine == Engine::PostgreSQL ? current.databaseName : QStringLiteral("QAr"), this);
    form->addRow(QStringLiteral("数据库类型："), kind_);
    form->addRow(QStringLiteral("服务器名称 / IP："), server_);
    form->addRow(QStringLiteral("服务器数据库端口："), port_);
    form->addRow(QStringLiteral("服务器数据库用户："), user_);
    form->addRow(QStringLiteral("服务器数据库密码："), password_);
    form->addRow(QStringLiteral("服务器数据库名称："), database_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示[服务器数据库端口一般为5432]"), this));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("连接[F2]"), this);
    auto* cancel = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    connect(ok, &QPushButton::clicked, this, &TFSqlServer::connectAndStore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(kind_, &QComboBox::currentIndexChanged, this, &TFSqlServer::updateFields);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The index was set before the signal was connected, so the fields have to be brought into
    // line once by hand.
    updateFields();
}

void TFSqlServer::updateFields() {
    // The fields are disabled, not emptied, so what was typed survives switching to the local file
    // and back.
    const bool server = kind_->currentIndex() == 1;
    for (QWidget* field : std::initializer_list<QWidget*>{server_, port_, user_, password_, database_})
        field->setEnabled(server);
}

ConnectionSettings TFSqlServer::entered() const {
    ConnectionSettings s;
    // Filled in for both kinds. For the local file nothing else is set, so the engine and the rest
    // keep the defaults of ConnectionSettings, whatever the disabled fields contain.
    s.sqliteFile = folder_.databaseFile();
    if (kind_->currentIndex() == 1) {
        s.engine = Engine::PostgreSQL;
        s.host = server_->text().trimmed();
        s.port = port_->value();
        s.user = user_->text().trimmed();
        // Trimmed like the other texts, so a password cannot begin or end with a space; an entry
        // of spaces only counts as empty.
        s.password = password_->text().trimmed();
        s.databaseName = database_->text().trimmed();
    }
    return s;
}

void TFSqlServer::connectAndStore() {
    // Connecting may take a while and blocks the window. The cursor is restored before any message
    // appears, and each override needs exactly one restore.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const OpResult stored = ConnectAndStoreServer(folder_, secrets_, entered());
    QGuiApplication::restoreOverrideCursor();
    if (!stored) {
        // The running connection is untouched, so the operator may correct the entry.
        prompter_.info(stored.message);
        return;
    }
    // The settings are stored by now, so the dialog closes with accept() whatever the answer; the
    // answer only decides what restartRequested() reports.
    restart_ = prompter_.question(QStringLiteral("数据库配置已保存，重新启动软件后生效。是否现在重新启动软件？"));
    accept();
}

void TFSqlServer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        connectAndStore();
        return;
    }
    // The other keys go to QDialog, which is also what makes Esc close the dialog as the cancel
    // button says.
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
