#pragma once

// Per-user protection of a stored secret (the FTP password): libsodium secretbox under a key
// that lives in a file of the user's own (mode 0600), made on first use. The protected text is
// a version marker followed by Base64 of a fresh random nonce and the sealed bytes, so the same
// secret never gives the same text twice and a damaged or foreign text is refused, not misread.

#include <QString>

#include <optional>

namespace pellucor {

class SecretStore {
public:
    // Every protected text begins with this; it never begins with "P", which marks the legacy
    // scrambled form of old settings files.
    static constexpr const char* kPrefix = "sbox1:";

    // keyPath: where the key file is (tests point it into a scratch folder).
    explicit SecretStore(QString keyPath = defaultKeyPath());

    // $XDG_CONFIG_HOME/pellucor/key when that variable holds an absolute path, else
    // ~/.config/pellucor/key.
    static QString defaultKeyPath();

    // The protected form of clear; the empty text stays empty. Creates the key file (and its
    // folder, mode 0700) when there is none. Throws pellucor::Error when the key file cannot be
    // made or is not a key file.
    QString protect(const QString& clear) const;

    // The clear text of a value made by protect under the same key; nullopt when the text is
    // not in the protected form, is damaged, was made under another key, or no key file exists.
    // Never creates the key file.
    std::optional<QString> unprotect(const QString& stored) const;

    static bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

    const QString& keyPath() const { return m_keyPath; }

private:
    QString m_keyPath;
};

} // namespace pellucor
