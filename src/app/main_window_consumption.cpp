// TFmain: consumption entry on an open room and the technicians' state set by hand.
#include "app/main_window.h"

#include "admin/station_link.h"
#include "app/technician_board_view.h"
#include "consumption/consumption_booking.h"
#include "consumption/consumption_entry_window.h"
#include "consumption/technician_status_window.h"

namespace qarvo {

void TFmain::openConsumption(const QString& room) {
    TFzjxf window(db_, session_, *prompter_, room, this);
    connect(&window, &TFzjxf::techniciansBooked, this, &TFmain::techniciansChanged);
    connect(&window, &TFzjxf::checkoutRequested, this, &TFmain::openCheckout);
    window.exec();
}

void TFmain::openTechnicianStatus(const QString& staffNo, const QString& state) {
    TFjsztgl dialog(db_, *prompter_, staffNo, state, this);
    connect(&dialog, &TFjsztgl::techniciansChanged, this, [this] { techniciansChanged({}); });
    dialog.exec();
}

// A booking repaints its technicians' tiles; a change by hand rebuilds the whole board. Either
// way the other workstations rebuild theirs on "02".
void TFmain::techniciansChanged(const QStringList& staffNos) {
    if (staffNos.isEmpty())
        technicians_->rebuild();
    else
        technicians_->refreshTechnicians(staffNos);
    if (link_)
        link_->sendTechniciansChanged(staffNos.isEmpty() ? QString() : TechnicianTileList(staffNos));
}

}  // namespace qarvo
