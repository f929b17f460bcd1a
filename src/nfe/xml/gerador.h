#pragma once
// Generic writer under every fiscal XML: groups and fields by kind, size checks collected as
// alerts (never raised), optional indentation and an optional TXT capture of the same fields.
#include "nfe/xml/geradoropcoes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Field kinds of the field writer and reader; the ordinals are fixed.
enum TQZTIPOCAMPO : std::uint8_t {
    TCSTR,        // text, trimmed
    TCINT,        // 32-bit integer
    TCDAT,        // YYYY-MM-DD
    TCDATHOR,     // YYYY-MM-DDThh:nn:ss
    TCESP,        // digits-only text
    TCDE2,
    TCDE3,
    TCDE4,
    TCDE5,
    TCDE6,
    TCDE7,
    TCDE8,
    TCDE10,
    TCHOR,        // hh:nn:ss
    TCDATCFE,     // YYYYMMDD
    TCHORCFE,     // hhnnss
    TCDATVCTO,    // DD/MM/YYYY
    TCDATHORCFE,  // YYYYMMDDhhnnss
    TCBOOLSTR,    // true / false
    TCSTRORIG,    // text, untrimmed
    TCNUMSTR,     // numeric text, zero-filled to the minimum size
    TCINT64,      // 64-bit integer
    TCDE1,
    TCDATBOL      // DDMMYYYY (reader only)
};

// Decimal places of the TCDEn kinds; -1 for every other kind.
int QzDecimaisDoTipo(TQZTIPOCAMPO tipo);

// The id or the description of a field: only an alert reads them, so a literal of the writer
// stays a literal until one is raised. Refers to its text: an argument of a call only.
class TTextoCampo {
public:
    TTextoCampo(const QString &s) : m_texto(&s) {}
    TTextoCampo(const char *s) : m_literal(s) {}
    QString Texto() const { return m_texto ? *m_texto : QString::fromUtf8(m_literal); }

private:
    const QString *m_texto = nullptr;
    const char *m_literal = nullptr;
};

class TGerador {
public:
    TGerador();

    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QStringList LayoutArquivoTXT;   // empty: no TXT capture
    QStringList ListaDeAlertas;
    QString TagNivel;               // path of the open groups, used in alerts
    QString IDNivel;                // TXT record being filled
    TGeradorOpcoes Opcoes;
    QString Prefixo;                // namespace prefix written before every tag
    QString IgnorarTagNivel;        // "|a|b|": tag beginnings kept out of TagNivel
    QString IgnorarTagIdentacao;    // "|a|b|": tag beginnings that lower the nesting level

    // Values may be texts, integers, reals, money, dates (day counts or Qt date types) or Booleans.
    void WCAMPO(TQZTIPOCAMPO Tipo, const TTextoCampo &ID, const QString &TAG, int min, int max,
                int ocorrencias, const QVariant &valor, const TTextoCampo &Descricao = "",
                bool ParseTextoXML = true, const QString &Atributo = QString());
    void WGRUPO(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    void WCAMPOCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    void WCAMPOCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio = true);
    void WALERTA(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    void WTEXTO(const QString &Texto);
    void ADDSTRINGARQUIVOXML(const QString &Texto);

    void GTNIVEL(const QString &ID);
    void GTCAMPO(const QString &Tag, const QString &ConteudoProcessado);
    void GTAJUSTARREGISTROS(const QString &ID);

private:
    QString Identacao() const;
};
