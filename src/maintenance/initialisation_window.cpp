// 系统初始化
#include "maintenance/initialisation_window.h"

#include "data/prompter.h"
#include "maintenance/backup.h"
#include "maintenance/initialisation.h"
#include "ui/button_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qarvo {

TFxtcsh::TFxtcsh(Database& db, ProgramFolder& folder, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), folder_(folder), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("系统初始化"));
    auto* layout = new QVBoxLayout(this);
    for (const InitialisationGroup& group : InitialisationGroups()) {
        auto* frame = new QGroupBox(this);
        auto* inner = new QVBoxLayout(frame);
        auto* all = new QCheckBox(group.caption, frame);
        QFont bold = all->font();
        bold.setBold(true);
        all->setFont(bold);
        // Both maps are keyed by caption, and inserting a caption twice would replace the earlier
        // box, so captions must be unique among the groups and among all the boxes.
        groups_.insert(group.caption, all);
        inner->addWidget(all);
        auto* grid = new QGridLayout;
        // Collected for the handler below, which takes its own copy because this list ends with
        // the loop pass. The link runs one way: unticking a member leaves the group's box ticked.
        QList<QCheckBox*> members;
        for (int i = 0; i < group.boxes.size(); ++i) {
            auto* box = new QCheckBox(group.boxes[i], frame);
            boxes_.insert(group.boxes[i], box);
            members << box;
            // Five boxes to a row: the eighth has i = 7 and lands in row 1, column 2, both counted
            // from 0.
            grid->addWidget(box, i / 5, i % 5);
        }
        inner->addLayout(grid);
        // The group's own box ticks or clears all of its members at once.
        connect(all, &QCheckBox::toggled, this, [members](bool on) {
            for (QCheckBox* box : members)
                box->setChecked(on);
        });
        layout->addWidget(frame);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("关闭"), [this] { reject(); }}});
    layout->addLayout(buttons);
}

// Passes on the members' captions only; a group's own box counts through the members it ticked.
void TFxtcsh::confirm() {
    QSet<QString> ticked;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (it.value()->isChecked())
            ticked.insert(it.key());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpResult result = InitialiseSystem(db_, session_, ticked, prompter_, [this] {
        return BackupDatabase(db_, folder_, QDateTime::currentDateTime()).code == kBackupDone;
    });
    QApplication::restoreOverrideCursor();
    // An empty message means the user stopped at a question, so the window stays open with its
    // ticks. A failure is shown and also leaves it open; only success closes it.
    if (result.message.isEmpty())
        return;
    prompter_.tip(result.message);
    if (result.ok)
        accept();
}

}  // namespace qarvo
