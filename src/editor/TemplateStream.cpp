/*
 * Encodes and decodes the basic values of the template stream, byte by byte in little-endian order
 * whatever the machine's own order is. On the reading side all values go through take(), which
 * checks the length before it moves on; pictures alone have their own blob functions, with the
 * allowance deciding whether they are inflated, refused or merely measured.
 */
#include "editor/TemplateStream.h"

#include "platform/MemoryText.h"

#include "platform/Error.h"

#include <QtEndian>

#include <cstring>

namespace pellucor {

void TemplateWriter::int32(std::int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

void TemplateWriter::uint32(std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

// The bit pattern is copied, not converted, so the value comes back exactly.
void TemplateWriter::float32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    uint32(bits);
}

void TemplateWriter::float64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    m_bytes.append(b, 8);
}

// The length counts bytes, not characters: "AB" writes 4, then 41 00 42 00.
void TemplateWriter::text(const QString& v) {
    int32(std::int32_t(v.size() * 2));
    for (const QChar c : v) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        m_bytes.append(b, 2);
    }
}

void TemplateWriter::bytes(const QByteArray& v) {
    int32(std::int32_t(v.size()));
    m_bytes.append(v);
}

PicturesOverBudget::PicturesOverBudget(qint64 need_, qint64 budget_)
    : Error(QStringLiteral("its pictures need %1, more than the memory budget of %2")
                .arg(memoryText(need_), memoryText(budget_))),
      need(need_), budget(budget_) {}

QImage TemplateReader::picture() {
    if (!m_allowance) return readPictureBlob(m_data, m_pos);
    // Measuring moves this copy, so m_pos still stands at the blob's start for the real read
    // below.
    qsizetype end = m_pos;
    m_allowance->need += templatePictureNeed(readPictureBlobSize(m_data, end));
    // The need adds up over all pictures: with a budget of 100 and needs of 60 and 50, the second
    // brings it to 110 and throws before it is inflated.
    if (m_allowance->budget > 0 && m_allowance->need > m_allowance->budget)
        throw PicturesOverBudget(m_allowance->need, m_allowance->budget);
    if (!m_allowance->headersOnly) return readPictureBlob(m_data, m_pos);
    m_pos = end;
    QImage standIn(1, 1, QImage::Format_ARGB32);
    standIn.fill(0);
    return standIn;
}

const char* TemplateReader::take(qsizetype n) {
    // Comparing with what remains, instead of adding n to the position, cannot overflow. A
    // negative length is caught here for bytes() as well.
    if (n < 0 || n > remaining()) throw Error(QStringLiteral("template: the data ends too early"));
    const char* p = m_data.constData() + m_pos;
    m_pos += n;
    return p;
}

std::int32_t TemplateReader::int32() {
    return qFromLittleEndian<std::int32_t>(take(4));
}

std::uint32_t TemplateReader::uint32() {
    return qFromLittleEndian<std::uint32_t>(take(4));
}

float TemplateReader::float32() {
    const std::uint32_t bits = uint32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double TemplateReader::float64() {
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(take(8));
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QString TemplateReader::text() {
    const std::int32_t n = int32();
    if (n < 0 || n % 2 != 0) throw Error(QStringLiteral("template: bad text length %1").arg(n));
    // The bytes are claimed before the string is allocated, so a false length throws first.
    const char* p = take(n);
    QString v(n / 2, Qt::Uninitialized);
    for (std::int32_t i = 0; i < n / 2; ++i)
        v[i] = QChar(qFromLittleEndian<char16_t>(p + 2 * i));
    return v;
}

QByteArray TemplateReader::bytes() {
    const std::int32_t n = int32();
    const char* p = take(n);
    return QByteArray(p, n);
}

std::int32_t TemplateReader::count(qsizetype minBytes) {
    const std::int32_t n = int32();
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With 100 bytes
    // left and records of at least 40, a count of 3 is refused.
    if (n < 0 || (minBytes > 0 && qint64(n) * minBytes > remaining()))
        throw Error(QStringLiteral("template: bad count %1").arg(n));
    return n;
}

} // namespace pellucor
