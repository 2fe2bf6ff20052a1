#pragma once
// Several workstations running at once, each on its own connection (its clock pinned when a clock is
// given), in no forced order: a body's uncaught error is kept for the test to report, not lost on
// its thread.

#include "support/test_db.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace qarvo::test {

using StationBody = std::function<void(Database& station, int index)>;

// Each station's error, "" where it ran through.
inline std::vector<std::string> RunStationsAtOnce(const TestDatabase& database, int count, const QDateTime& clock,
                                                  const StationBody& body) {
    std::vector<std::string> errors(count);
    std::vector<std::thread> stations;
    for (int s = 0; s < count; ++s) {
        stations.emplace_back([&, s] {
            try {
                auto connection = database.connectAnother();
                if (clock.isValid())
                    connection->pinClock(clock);
                body(*connection, s);
            } catch (const std::exception& e) {
                errors[s] = e.what();
            }
        });
    }
    for (auto& station : stations)
        station.join();
    return errors;
}

// Every station ran through, and no number was handed to two of them (or twice to one); the
// numbers of all stations together.
inline QSet<QString> ExpectNoNumberTwice(const std::vector<std::string>& errors, const std::vector<QStringList>& taken) {
    QSet<QString> all;
    for (size_t s = 0; s < taken.size(); ++s) {
        EXPECT_EQ(errors[s], "") << "station " << s;
        for (const QString& number : taken[s]) {
            EXPECT_FALSE(all.contains(number)) << number.toStdString();
            all.insert(number);
        }
    }
    return all;
}

}  // namespace qarvo::test
