/*
 * Turns a stored setting into a valid index of the format list, with a default for bad input, and
 * builds the quality caption.
 */
#include "batch/OutputFormats.h"

#include "platform/IniFile.h"

namespace pellucor {

int outputFormatIndexFromSetting(const QString& value) {
    int index = 0;
    if (!parseDecimalInt(value, index) || index < 0 || index >= int(kOutputFormats.size()))
        return kDefaultOutputFormat;
    return index;
}

QString qualityLabel(int quality) {
    return QLatin1String(option_texts::kQualityLabel) + QString::number(quality);
}

} // namespace pellucor
