#pragma once
// The stylesheet and the one script of the owner's pages, served by the program itself.

#include <QByteArray>

namespace qarvo {

const QByteArray& OwnerStylesheet();
// 今日概况: reads /api/today every 10 seconds and redraws the figures from it.
const QByteArray& TodayScript();

}  // namespace qarvo
