#pragma once
// The pulse of the statement running on this thread. A driver that reads a whole file before
// its first row reaches the database (a workbook's type-guessing pass) calls statement_pulse()
// as it goes, so the running connection's tick keeps coming and a window stays painted.
// Nothing happens when no statement runs or its connection has no tick.

namespace tabulon::engine {

class Connection;

void statement_pulse();

// Makes connection the one statement_pulse() reaches while the scope lasts.
class StatementPulseScope {
public:
    explicit StatementPulseScope(Connection* connection);
    ~StatementPulseScope();
    StatementPulseScope(const StatementPulseScope&) = delete;
    StatementPulseScope& operator=(const StatementPulseScope&) = delete;

private:
    Connection* previous_;
};

}  // namespace tabulon::engine
