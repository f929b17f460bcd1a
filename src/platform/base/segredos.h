#pragma once
// Secrets kept at rest in the settings files (database, certificate, proxy and e-mail passwords):
// AES-256-GCM under a key of this installation, kept in a file only the program's user may read.
// The key file is made on first use. Its path is a deployment setting (QZ_KEYFILE), so the
// terminals of a store can share one file; without it the file lives in the program's data folder.
// Anyone who can read the key file can read the secrets: it protects copies of the settings
// files, backups and screenshots, not a machine whose account is taken.
#include <QString>

#include <stdexcept>

class ESegredo : public std::runtime_error {
public:
    explicit ESegredo(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The key file in use.
QString arquivoChaveSegredos();
// "qz1:" followed by Base64 of nonce, cipher text and tag; an empty text stays empty. Each call
// draws a new nonce, so equal texts give different values.
QString cifrarSegredo(const QString &texto);
// The text of a value made by cifrarSegredo. Raises ESegredo when it was made under another key
// or was altered; never says anything of the text itself.
QString decifrarSegredo(const QString &valor);
// True for a value in the form cifrarSegredo gives (anything else is an older form or clear).
bool segredoCifrado(const QString &valor);
