/*
 * Moves the focus on Enter in two ways and sets up and reads the list grids. FocusNextField serves
 * forms that handle the key themselves and tells them by its result whether to confirm, while
 * EnterOrder watches the fields and runs the final action itself. The grid helpers share one
 * convention: a row's key sits in Qt::UserRole of its first column, where SelectRowByKey looks for
 * it and SelectedKey reads it back.
 */
#include "ui/form_keys.h"

#include "data/settings_file.h"
#include "data/window_options.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace qarvo {

bool FocusNextField(const QList<QWidget*>& order) {
    if (order.isEmpty())
        return false;
    QWidget* current = order.first()->window()->focusWidget();
    int at = -1;
    // A composite field counts as focused when one of its inner widgets has the focus.
    for (int i = 0; i < order.size(); ++i)
        if (order[i] == current || (order[i] && order[i]->isAncestorOf(current)))
            at = i;
    // True tells the caller that there is nothing to confirm, although the focus did not move.
    if (at < 0)
        return true;
    if (at == order.size() - 1)
        return false;
    for (int i = at + 1; i < order.size(); ++i) {
        QWidget* next = order[i];
        auto* edit = qobject_cast<QLineEdit*>(next);
        if (next->isEnabled() && next->isVisible() && !(edit && edit->isReadOnly())) {
            next->setFocus();
            if (edit)
                edit->selectAll();
            return true;
        }
    }
    // No later field can take the focus, so the caller confirms as if on the last one: with A
    // focused, B disabled and C read-only, the result is false.
    return false;
}

void KeepEnterForFields(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

EnterOrder::EnterOrder(std::vector<QWidget*> fields, std::function<void()> last, QObject* parent)
    : QObject(parent), last_(std::move(last)) {
    for (QWidget* field : fields) {
        // Held as QPointer, so a field destroyed before this object turns null and is passed over.
        fields_.emplace_back(field);
        field->installEventFilter(this);
    }
}

bool EnterOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible())
        return false;  // Enter picks the entry in an open list
    auto it = std::find(fields_.begin(), fields_.end(), QPointer<QWidget>(qobject_cast<QWidget*>(watched)));
    if (it == fields_.end())
        return false;
    // Unlike FocusNextField, this search does not skip read-only line edits.
    for (auto next = it + 1; next != fields_.end(); ++next) {
        if (*next && (*next)->isEnabled() && (*next)->isVisible()) {
            (*next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Reached from an earlier field too, when all those after it are disabled, hidden or gone.
    if (last_)
        last_();
    // The key is consumed even without a final action, so it does not travel on to the dialog.
    return true;
}

QTableView* MakeReadOnlyGrid(QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    // The height is taken once, from the font the view has at this moment.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // rows of one height: long grids stay cheap
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

QStandardItem* ReadOnlyCell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QString CheckMarkText(bool on) { return on ? QStringLiteral("√") : QString(); }

void SelectRowByKey(QTableView* view, const QVariant& key) {
    const QAbstractItemModel* model = view->model();
    // Starts from the first row as the fallback, which an invalid key keeps. The loop does not
    // stop at a match, so the last of several equal keys wins; an empty model leaves -1 and
    // selects nothing.
    int row = model->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (key.isValid() && model->index(r, 0).data(Qt::UserRole) == key)
            row = r;
    if (row >= 0) {
        view->selectRow(row);
        view->scrollTo(model->index(row, 0));
    }
}

QVariant SelectedKey(const QTableView* view) {
    // A view without a model has no selection model. selectedRows reports fully selected rows,
    // which fits the whole-row selection set in MakeReadOnlyGrid.
    const QModelIndexList rows = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return {};
    return rows.first().data(Qt::UserRole);
}

void ApplyCustomFont(QWidget* window, const SettingsFile& system) {
    if (const std::optional<int> size = CustomFontSize(system)) {
        QFont font = window->font();
        font.setPointSize(*size);
        window->setFont(font);
    }
}

}  // namespace qarvo
