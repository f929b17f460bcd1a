#pragma once
// Free routines shared by every area: stored secrets, digit filters, CPF/CNPJ check,
// day bounds for queries, small text conversions and two operating-system services.
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDataSet;
class TIniFile;

// Reversible form of the secrets the program must present again (database and proxy
// passwords): RC4 keyed by the SHA-1 of a key phrase, then Base64. Equal texts give equal results.
QString ENCRYPT(const QString &texto, int indice);
QString DECRYPT(const QString &texto, int indice);

// Secrets of the settings file (database, certificate and proxy passwords) are kept encrypted
// under the installation's key (platform/base/segredos.h). A value still in the old reversible
// form (ENCRYPT, index 0) is read once and rewritten in the new form at once.
QString LERSEGREDOINI(TIniFile &ini, const QString &secao, const QString &chave);
void GRAVARSEGREDOINI(TIniFile &ini, const QString &secao, const QString &chave, const QString &texto);
// Rewrites every secret of the settings file still in the old form.
void REGRAVARSEGREDOSINI(TIniFile &ini);
// A secret kept elsewhere (a database column): the new form or the old one, read alike.
QString LERSEGREDO(const QString &valor);
// A company column the settings screen keeps encrypted (CSC tokens, certificate passwords):
// a value made by the installation's key is decrypted, an older one is taken as typed.
QString LERSEGREDOCOLUNA(const QString &valor);

// Key phrase of an index (0 to 3; any other index gives an empty phrase). Each one is a
// deployment setting taken from the environment (QZ_KEYPHRASE0 .. QZ_KEYPHRASE3), identical
// on every terminal of a store; the built-in value is used when the variable is not set.
QString CHAVECRIPTO(int indice);

// User passwords are kept as salted PBKDF2 hashes, never in the reversible form.
// HASHSENHA gives "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in Base64).
QString HASHSENHA(const QString &senha);
// True when the stored value is a hash made by HASHSENHA.
bool SENHAEHASH(const QString &armazenada);
// Compares a typed password with a stored value: a hash is checked in constant time; a value
// still in the old reversible form is compared with its DECRYPT (the caller then rewrites it).
bool CONFERESENHA(const QString &digitada, const QString &armazenada);

// Sets every parameter of a database query to null; other datasets are left unchanged.
void LIMPARPARAMETROSQUERY(TDataSet *dataset);

template <typename T>
T IIF(bool condicao, const T &seVerdadeiro, const T &seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

QString SONUMERO(const QString &texto);
QString APENASNUMEROSSTR(const QString &texto);
QString SONUMEROEVIRGULA(const QString &texto);
QString VIRGPORPONTO(const QString &texto);
bool FVALIDACPFCNPJ(const QString &numero);
QString PRIMEIROULTIMONOME(const QString &nome);
QDateTime FORMATODATAHORAQUERY(int hora, int minuto, int segundo, const QDateTime &dataHora);
QDateTime FORMATODATAHORAQUERY(int segundo, const QDateTime &dataHora);
QStringList STR2TSTRING(const QString &texto);
QString CONVERTE(const QString &texto);

// Show modes of EXECWIN (the desktop decides how the started program's window appears).
enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

// Starts a file with the system's "open" action: an executable file runs as a new process,
// any other file opens in the program the desktop associates with it. A missing file shows
// "Não foi possível locallizar o arquivo: " and its name on a new line. True when started.
bool EXECWIN(const QString &arquivo, int modo = SW_SHOWNORMAL);

// This computer's name as the operating system reports it; empty when it cannot be read.
QString GETHOSTNAME();
