#pragma once
// Tfxfxmxx: 项目信息设置 — one service item, added or modified.

#include "consumption/items.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace qarvo {

class Database;
class Prompter;

class Tfxfxmxx : public QDialog {
    Q_OBJECT
public:
    // |loaded| is the item to modify; |treeCategory| the category selected in the tree, offered
    // first when adding if items may be filed under it.
    Tfxfxmxx(Database& db, const Session& session, Prompter& prompter, ItemFormMode mode,
             const std::optional<ItemRecord>& loaded, const QString& treeCategory = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    void saved(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadUnits(const QString& select);
    void openUnits();
    void technicianToggled(bool on);
    void confirm();
    ItemRecord entered() const;
    void suggestCode();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    ItemFormMode mode_;
    ItemRecord loaded_;
    QLineEdit* code_;
    QLineEdit* name_;
    QComboBox* unit_;
    QLineEdit* sale_;
    QLineEdit* purchase_;
    QLineEdit* cost_;
    QComboBox* category_;
    QLineEdit* stock_;
    QLineEdit* mnemonic_;
    QLineEdit* barcode_;
    QLineEdit* clockCode_;
    QCheckBox* stopped_;
    QCheckBox* frontSale_;
    QCheckBox* stockKept_;
    QCheckBox* mayGift_;
    QCheckBox* marketPrice_;
    QCheckBox* discount_;
    QCheckBox* technician_;
    QCheckBox* firstTurn_;
    QSpinBox* duration_;
    QCheckBox* extraTurn_;
    QLineEdit* extraPrice_;
    QCheckBox* rotation_;
    QList<QWidget*> order_;
};

}  // namespace qarvo
