#include "members/card_reader.h"

namespace qarvo {

namespace {

// Built without pcsc-lite: there is no PC/SC reader to open.
class UnavailablePcscReader : public CardReader {
public:
    CardRead read() override { return {kReadNoReader, {}}; }
};

}  // namespace

std::unique_ptr<CardReader> MakePcscCardReader(const ReaderSettings&) { return std::make_unique<UnavailablePcscReader>(); }

}  // namespace qarvo
