#pragma once
// Keyboard and grid helpers of the entry forms and setup windows: Enter moves through the fields
// in entry order, the grids are read-only lists of whole rows, and the optional custom font.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QDialog;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace qarvo {

class SettingsFile;

// Moves the focus to the enabled, editable field after the focused one in |order|. Returns false
// when the focus is on the last field, where Enter confirms; outside the list Enter does nothing.
// For forms that handle Enter in their own keyPressEvent.
bool FocusNextField(const QList<QWidget*>& order);

// Buttons must not take Enter away from the fields.
void KeepEnterForFields(QDialog* dialog);

// Event-filter form of the Enter order: |fields| in Enter order; Enter in the last one runs
// |last|. Disabled fields are skipped; Enter in an open combo list picks the entry.
class EnterOrder : public QObject {
    Q_OBJECT
public:
    EnterOrder(std::vector<QWidget*> fields, std::function<void()> last, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> fields_;
    std::function<void()> last_;
};

// A read-only grid over |model| that selects whole rows.
QTableView* MakeReadOnlyGrid(QAbstractItemModel* model, QWidget* parent);

// A cell the operator cannot edit.
QStandardItem* ReadOnlyCell(const QString& text);

// "√" for a set flag, empty otherwise.
QString CheckMarkText(bool on);

// Selects the row whose first column carries |key| in Qt::UserRole; the first row when none does.
void SelectRowByKey(QTableView* view, const QVariant& key);

// The Qt::UserRole value of the selected row's first column; invalid when no row is selected.
QVariant SelectedKey(const QTableView* view);

// Applies System.ini Fontcheck/Font to |window| when it is switched on.
void ApplyCustomFont(QWidget* window, const SettingsFile& system);

}  // namespace qarvo
