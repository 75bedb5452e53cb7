#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <map>
#include <vector>

namespace pellucor::test {

// A GIF written block by block, so that the test decides every detail: each frame's own colour
// table (in an order of its own), a graphic control extension or none, frames without pixels.
// Pixel data is LZW with minimum code size 8 and a clear code every 250 codes, so every index
// goes out as one 9-bit code.
class RawGif {
public:
    RawGif(int w, int h) {
        m_bytes = "GIF89a";
        le16(w);
        le16(h);
        m_bytes.append(char(0)).append(char(0)).append(char(0)); // no global table
    }
    void control(int delay, int disposal, int transparentIndex = -1) {
        m_bytes.append("\x21\xF9\x04", 3);
        m_bytes.append(char(disposal << 2 | (transparentIndex >= 0 ? 1 : 0)));
        le16(delay);
        m_bytes.append(char(transparentIndex >= 0 ? transparentIndex : 0)).append(char(0));
    }
    // picture: alpha 0 pixels get a transparent entry, which is the table's last colour used.
    // The table lists the colours in reverse order of appearance, so no two frames agree on it.
    // Returns the transparent index, or -1.
    int frame(QPoint at, const QImage& picture) {
        std::map<QRgb, int> first;
        std::vector<QRgb> order;
        bool transparent = false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qAlpha(p) == 0)
                    transparent = true;
                else if (first.emplace(p, 0).second)
                    order.push_back(p);
            }
        std::vector<QRgb> table(order.rbegin(), order.rend());
        for (size_t i = 0; i < table.size(); ++i)
            first[table[i]] = int(i);
        const int transparentIndex = transparent ? int(table.size()) : -1;
        if (transparent) table.push_back(0xFF808080u);
        m_bytes.append(char(0x2C));
        le16(at.x());
        le16(at.y());
        le16(picture.width());
        le16(picture.height());
        m_bytes.append(char(0x87)); // local table of 256 entries
        for (int i = 0; i < 256; ++i) {
            const QRgb c = size_t(i) < table.size() ? table[size_t(i)] : 0;
            m_bytes.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
        std::vector<int> codes{256};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                codes.push_back(qAlpha(p) == 0 ? transparentIndex : first[p]);
                if (codes.size() % 250 == 0) codes.push_back(256);
            }
        codes.push_back(257);
        QByteArray data;
        quint32 acc = 0;
        int bits = 0;
        for (int code : codes) {
            acc |= quint32(code) << bits;
            bits += 9;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) data.append(char(acc & 0xFF));
        m_bytes.append(char(8));
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - i);
            m_bytes.append(char(n)).append(data.mid(i, n));
        }
        m_bytes.append(char(0));
        return transparentIndex;
    }
    // Any bytes, e.g. stray ones between blocks.
    void append(const QByteArray& bytes) { m_bytes.append(bytes); }
    // The file so far, without its trailer.
    QByteArray bytes() const { return m_bytes; }
    QByteArray finish() { return m_bytes + ';'; }

private:
    void le16(int v) { m_bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
    QByteArray m_bytes;
};

} // namespace pellucor::test
