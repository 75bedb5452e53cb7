#pragma once

#include <QString>

namespace pellucor {

// The EXIF summary kept for every photo of the list, read from the header when it is added.
struct TMyExif {
    bool exif_ishave = false;
    QString exif_make;
    QString exif_model;
    QString exif_software;
    QString exif_copyright;
    QString exif_artist;
    QString exif_imagedesk;
    QString exif_UserComments;
    int exif_Orientation = 0;
    int exif_Exposure_Program = 0;
    int EXIF_MeteringMode = 0;
    int EXIF_LightSource = 0;
    int EXIF_Flash = 0;
    double exif_Exposure = 0;     // exposure time, seconds
    double exif_exposuretime = 0; // the same
    double exif_Fstops = 0;       // F-number
    double exif_fnumber = 0;      // the same
    double exif_shutterspeed = 0; // APEX shutter speed value
    double EXIF_Aperture = 0;     // APEX aperture value
    double EXIF_MaxAperture = 0;
    double exif_flength = 0; // focal length, mm
    double EXIF_Compressed_BPP = 0;
    int EXIF_ISO_speed = 0;
    int EXIF_PixelXDimension = 0; // from the picture header
    int EXIF_PixelYDimension = 0;
    double EXIF_XResolution = 0;
    double EXIF_YResolution = 0;
    QString exif_Original_DateTime; // unchanged EXIF text
    QString exif_Created_DateTime;  // date-time digitised, unchanged EXIF text
    QString exif_datetime;          // the photo's date text ("yyyy-MM-dd hh:mm:ss")
};

// Reads the EXIF summary of a file through its metadata only (no pixel decode). A file without
// EXIF, or whose EXIF cannot be read, gives exif_ishave false and empty fields; it never fails.
// dateTime receives the EXIF "DateTime" text, empty when absent.
// Sets up the metadata library once per process; call before reading metadata on any thread.
void prepareExifReading();

TMyExif readMyExif(const QString& path, QString* dateTime = nullptr);

} // namespace pellucor
