#pragma once
// The outside SMS sender program: it reads the outbox TSendMes and the SMS settings of System.ini
// and does the sending. We only start it.

#include <QString>

namespace qarvo {

class ProgramFolder;

// The sender program in the program folder ("SendMessage.exe" on Windows, "SendMessage"
// elsewhere); empty when it is not there.
QString SmsSenderProgram(const ProgramFolder& folder);

// Starts the sender, without waiting for it, when System.ini DXQF is on and the program is
// there. True when it was started.
bool StartSmsSender(ProgramFolder& folder);

}  // namespace qarvo
