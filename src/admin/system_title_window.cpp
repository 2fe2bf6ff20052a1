/*
 * Builds a centred title label by doubling the point size of the label's own default font; the
 * given parent owns it.
 */
#include "admin/system_title_window.h"

#include <QLabel>

namespace qarvo {

QLabel* MakeSystemTitle(QWidget* parent) {
    auto* title = new QLabel(QStringLiteral("足浴管理系统"), parent);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

}  // namespace qarvo
