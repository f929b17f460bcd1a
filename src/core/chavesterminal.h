#pragma once
// The fiscal and device keys of the terminal settings file, as one table: section, key, type,
// the settings screen's control, the screen's default and the value a new terminal is given.
// The screen, the first start and the tests all walk this table; no key has a routine of its own.
#include <QString>
#include <QStringList>
#include <vector>

class TIniFile;

enum class TTipoChave { Booleano, Inteiro, Enumeracao, Texto, Segredo };

struct TChaveTerminal {
    const char *secao;
    const char *chave;
    TTipoChave tipo;
    // objectName of the screen's control; null: the screen holds the value and writes it back.
    const char *controle;
    // Default the screen shows for a missing key; null: computed by the screen (folders, printer).
    const char *padrao;
    // Value written at first start when the key is missing; kSemPrimeiraPartida: none.
    int primeiraPartida;
    // Names of the enumeration's members in ordinal order (enumerations only).
    const char *const *nomes = nullptr;
};

constexpr int kSemPrimeiraPartida = -1;

// Every key, in the order the settings screen writes them.
const std::vector<TChaveTerminal> &CHAVESTERMINAL();
const TChaveTerminal *CHAVETERMINAL(const QString &secao, const QString &chave);
QStringList NOMESENUMERACAO(const TChaveTerminal &c);
// Member names of the enumerations that are not keys of this file but company columns.
QStringList NOMESVERSAODF();

// The key's value in the screen's text form ("1"/"0" for Booleans, decimal text for numbers);
// a missing or unreadable value gives `padrao`. A Boolean is on only when its first character is
// "1". Secrets are not read here: the screen never shows them back (see TEMSEGREDO).
QString LERCHAVE(const TIniFile &ini, const TChaveTerminal &c, const QString &padrao);
// Writes the value in the key's form; a secret is written encrypted, and only when not empty
// (an empty field keeps the stored one).
void GRAVARCHAVE(TIniFile &ini, const TChaveTerminal &c, const QString &valor);
bool TEMSEGREDO(const TIniFile &ini, const TChaveTerminal &c);
// First start: each key with a first-start value that reads as an integer -1 (missing, empty,
// not a number) is written with that value; every other key is left as it is.
void COMPLETARCHAVESTERMINAL(TIniFile &ini);
