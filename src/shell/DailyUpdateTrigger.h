#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace pellucor {

// Once per program run, at the first showing of the main window: when the stored Date differs
// from today in any way (also a clock set back), count the start and run the silent update check.
// Returns true when the check ran. A settings file that cannot be written does not stop the check.
bool runDailyUpdateTrigger(const QString& settingsPath, const QDate& today,
                           const std::function<void()>& silentCheck);

} // namespace pellucor
