/*
 * Decides from the stored date and a stored counter whether the silent update check runs. A new
 * date raises the counter, and a counter above zero is written back as 0 before the check is
 * called.
 */
#include "shell/DailyUpdateTrigger.h"

#include "platform/IniFile.h"
#include "shell/Settings.h"

namespace pellucor {

bool runDailyUpdateTrigger(const QString& settingsPath, const QDate& today,
                           const std::function<void()>& silentCheck) {
    using namespace settings;
    IniFile ini(settingsPath);
    const QString stored = ini.readString(kSection, kDate, kDateDefault);
    int count = ini.readInteger(kSection, kDateCount, kDateCountDefault);
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    try {
        // The local count is raised before anything is written, so a failed write cannot lose it.
        if (stored != todayText) {
            ++count;
            ini.writeInteger(kSection, kDateCount, count);
            ini.writeString(kSection, kDate, todayText);
        }
        if (count > 0) ini.writeInteger(kSection, kDateCount, 0);
    } catch (const Error&) {
        // Unwritable settings only mean the check runs again at the next start.
    }
    if (count <= 0) return false;
    silentCheck();
    return true;
}

} // namespace pellucor
