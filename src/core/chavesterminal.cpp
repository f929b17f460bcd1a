/*
 * Turns terminal settings into text for the settings screen and back, driven by one table whose
 * rows give each key its type and defaults. LERCHAVE and GRAVARCHAVE take a row and switch on its
 * type, so a new key of a known type needs a row and no new code. COMPLETARCHAVESTERMINAL walks
 * the same rows and has to run before the screen first saves, since it fills only keys that have
 * no usable number yet. Secrets go one way: they can be written, but reading gives nothing back.
 */
#include "core/chavesterminal.h"

#include "core/funcoes.h"
#include "platform/inifile.h"

namespace {

using T = TTipoChave;
// The same -1 is what COMPLETARCHAVESTERMINAL reads for a missing key, so -1 cannot serve as a
// first-start value.
constexpr int kNenhum = kSemPrimeiraPartida;

// The position in an array is the number stored in the settings, so names may not be moved or
// removed: kSSLLib[4] is libWinCrypt, and a stored 4 would otherwise point to another member. New
// names go at the end, before the nullptr that stops the loop in lista().
const char *const kSSLLib[] = {"libNone", "libOpenSSL", "libCapicom", "libCapicomDelphiSoap", "libWinCrypt", "libCustom", nullptr};
const char *const kCryptLib[] = {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt", nullptr};
const char *const kHttpLib[] = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy", nullptr};
const char *const kXmlSignLib[] = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2", nullptr};
const char *const kSSLType[] = {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2", nullptr};
const char *const kTipoEmissao[] = {"teNormal", "teContingencia", "teSCAN", "teDPEC", "teFSDA", "teSVCAN", "teSVCRS", "teSVCSP", "teOffLine", nullptr};
const char *const kVersaoDF[] = {"ve200", "ve300", "ve310", "ve400", nullptr};
const char *const kModeloPos[] = {"ppTexto", "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox", "ppEscDiebold",
                                  "ppEscEpsonP2", "ppCustomPos", "ppEscPosStar", "ppEscZJiang", "ppEscGPrinter",
                                  "ppEscDatecs", "ppEscSunmi", "ppExterno", nullptr};
const char *const kPaginaCodigo[] = {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252", nullptr};
const char *const kHandShake[] = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR", nullptr};
const char *const kParity[] = {"none", "odd", "even", "mark", "space", nullptr};
const char *const kStop[] = {"s1", "s1,5", "s2", nullptr};
const char *const kBalanca[] = {
    "balNenhum", "balFilizola", "balToledo", "balToledo2090", "balToledo2180", "balUrano", "balLucasTec", "balMagna",
    "balDigitron", "balMagellan", "balUranoPOP", "balLider", "balRinnert", "balMuller", "balSaturno", "balAFTS",
    "balGenerica", "balLibratek", "balMicheletti", "balAlfa", "balToledo9091_8530_8540", "balWeightechWT1000",
    "balMarelCG62XL", "balWeightechWT3000_ABS", "balToledo2090N", "balToledoBCS21", "balPrecision", "balDigitron_UL",
    "balLibratekWT3000IR", "balToledoTi420", "balWeightechWT27R_ETH", "balCapital", "balMarte", "balLenkeLK2500",
    "balWeighTRUTest", "balUranoUDC", "balSiciliano", nullptr};

// The screen default and the first-start value are independent: for SSLLib a missing key reads as
// 0 (libNone), while a first start writes 4 (libWinCrypt). First-start values are written as
// integers, so they suit number and Boolean rows only. Names such as Porta, Salvar and Modelo
// occur in several sections, so a row is identified by section and key together. The vector is
// filled during program start-up, so static objects of other source files must not read it in
// their constructors.
const std::vector<TChaveTerminal> kChaves = {
    {"Certificado", "SSLLib", T::Enumeracao, "cbSSLLib", "0", 4, kSSLLib},
    {"Certificado", "CryptLib", T::Enumeracao, "cbCryptLib", "0", 3, kCryptLib},
    {"Certificado", "HttpLib", T::Enumeracao, "cbHttpLib", "0", 2, kHttpLib},
    {"Certificado", "XmlSignLib", T::Enumeracao, "cbXmlSignLib", "0", 4, kXmlSignLib},
    {"Certificado", "Opcao", T::Inteiro, "opcert", "0", 0},
    {"Certificado", "Caminho", T::Texto, "edtCaminho", "", kNenhum},
    {"Certificado", "SenhaLocal", T::Segredo, "edtSenhaLocal", "", kNenhum},
    {"Certificado", "NumSerie", T::Texto, "edtNumSerie", "", kNenhum},
    {"Geral", "AtualizarXML", T::Booleano, nullptr, "1", kNenhum},
    {"Geral", "ExibirErroSchema", T::Booleano, nullptr, "1", kNenhum},
    {"Geral", "FormatoAlerta", T::Texto, nullptr, "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.", kNenhum},
    {"Geral", "FormaEmissao", T::Enumeracao, nullptr, "0", 0, kTipoEmissao},
    {"Geral", "RetirarAcentos", T::Booleano, nullptr, "1", kNenhum},
    {"Geral", "Salvar", T::Booleano, nullptr, "1", kNenhum},
    {"Geral", "PathSalvar", T::Texto, nullptr, nullptr, kNenhum},
    {"Geral", "PathSchemas", T::Texto, "edtPathSchemas", nullptr, kNenhum},
    {"Geral", "ImpPreparoPedido", T::Booleano, "chkpreparopedido", "0", kNenhum},
    // 3 and not 1: a new terminal prints no non-fiscal receipt until the screen saves the flag.
    {"Geral", "CupomNaoFiscal", T::Booleano, "chkcupomnfiscal", "0", 3},
    {"Geral", "GerarNFCeVenda", T::Booleano, "chkGerarNfce", "0", kNenhum},
    {"Geral", "GerarNFCeVendaImp", T::Booleano, "chkGerarNfce_imp", "0", kNenhum},
    {"Geral", "GerarNFCeVendaImpView", T::Booleano, "chkGerarNfce_view", "0", kNenhum},
    {"Geral", "GerarNFCeVendaContig", T::Booleano, "chkGerarNfce_contig", "0", kNenhum},
    {"Geral", "GerarNFCeVendaMotivoContig", T::Texto, "edtMotivoContig", "", kNenhum},
    {"Geral", "ObterCpfPinPad", T::Booleano, "chkHabCpfPinPad", "0", kNenhum},
    {"TEF", "HabTef", T::Booleano, "chkHabTef", "0", kNenhum},
    {"Geral", "SSLType", T::Enumeracao, "cbSSLType", "5", 5, kSSLType},
    {"Proxy", "Host", T::Texto, "edtProxyHost", "", kNenhum},
    {"Proxy", "Porta", T::Texto, "edtProxyPorta", "", kNenhum},
    {"Proxy", "User", T::Texto, "edtProxyUser", "", kNenhum},
    {"Proxy", "Pass", T::Segredo, "edtProxySenha", "", kNenhum},
    {"Arquivos", "Salvar", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "PastaMensal", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "AddLiteral", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "EmissaoPathNFe", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "SalvarPathEvento", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "SepararPorCNPJ", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "SepararPorModelo", T::Booleano, nullptr, "0", kNenhum},
    {"Arquivos", "PathNFe", T::Texto, nullptr, "", kNenhum},
    {"Arquivos", "PathCan", T::Texto, nullptr, "", kNenhum},
    {"Arquivos", "PathInu", T::Texto, nullptr, "", kNenhum},
    {"Arquivos", "PathDPEC", T::Texto, nullptr, "", kNenhum},
    {"Arquivos", "PathCCe", T::Texto, nullptr, "", kNenhum},
    {"Arquivos", "PathEvento", T::Texto, nullptr, "", kNenhum},
    {"DANFE", "Tipo", T::Inteiro, nullptr, "0", kNenhum},
    {"DANFE", "LogoMarca", T::Texto, nullptr, "", kNenhum},
    {"DANFE", "TipoDANFCE", T::Inteiro, nullptr, "0", kNenhum},
    {"PosPrinter", "Modelo", T::Enumeracao, "cbxModeloPosPrinter", nullptr, 2, kModeloPos},
    {"PosPrinter", "Porta", T::Texto, "cbxPorta", nullptr, kNenhum},
    {"PosPrinter", "PaginaDeCodigo", T::Enumeracao, "cbxPagCodigo", nullptr, kNenhum, kPaginaCodigo},
    {"PosPrinter", "ParamsString", T::Texto, nullptr, "", kNenhum},
    {"PosPrinter", "Colunas", T::Inteiro, "seColunas", nullptr, kNenhum},
    {"PosPrinter", "EspacoLinhas", T::Inteiro, "seEspLinhas", nullptr, kNenhum},
    {"PosPrinter", "LinhasEntreCupons", T::Inteiro, "seLinhasPular", nullptr, kNenhum},
    {"PosPrinter", "CortarPapel", T::Booleano, "cbCortarPapel", "1", kNenhum},
    {"Balanca", "Modelo", T::Enumeracao, "cmbBalanca", "0", kNenhum, kBalanca},
    {"Balanca", "HandShake", T::Enumeracao, "cmbHandShaking", "0", kNenhum, kHandShake},
    {"Balanca", "Parity", T::Enumeracao, "cmbParity", "0", kNenhum, kParity},
    {"Balanca", "Stop", T::Enumeracao, "cmbStopBits", "0", kNenhum, kStop},
    {"Balanca", "Data", T::Inteiro, "cmbDataBits", "8", kNenhum},
    {"Balanca", "Baud", T::Inteiro, "cmbBaudRate", "9600", kNenhum},
    {"Balanca", "Porta", T::Texto, "cmbPortaSerial", "COM1", kNenhum},
    {"Balanca", "TimeOut", T::Texto, "edtTimeOut", "2000", kNenhum},
    {"Gaveta", "Ativo", T::Inteiro, "chkgaveta", "0", kNenhum},
};

QString L(const char *s) { return QString::fromLatin1(s); }

QStringList lista(const char *const *nomes)
{
    // A null array, as in rows that are not enumerations, gives an empty list.
    QStringList r;
    for (; nomes && *nomes; ++nomes)
        r << QString::fromLatin1(*nomes);
    return r;
}

} // namespace

const std::vector<TChaveTerminal> &CHAVESTERMINAL() { return kChaves; }

const TChaveTerminal *CHAVETERMINAL(const QString &secao, const QString &chave)
{
    // Case is ignored, so GERAL and salvar find Geral/Salvar. The pointer returned leads into the
    // constant table and stays valid while the program runs; null means that the pair is unknown.
    for (const TChaveTerminal &c : kChaves)
        if (secao.compare(L(c.secao), Qt::CaseInsensitive) == 0 && chave.compare(L(c.chave), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList NOMESENUMERACAO(const TChaveTerminal &c) { return lista(c.nomes); }
QStringList NOMESVERSAODF() { return lista(kVersaoDF); }

QString LERCHAVE(const TIniFile &ini, const TChaveTerminal &c, const QString &padrao)
{
    // The default is an argument and not taken from c.padrao, because that field is null for
    // values the screen works out itself.
    const QString valor = ini.ReadString(L(c.secao), L(c.chave), QString());
    switch (c.tipo) {
    case T::Booleano:
        // Only an empty value falls back to the default. Other text counts as an answer: 1 gives
        // 1, while 0, true or the first-start 3 of CupomNaoFiscal gives 0.
        if (valor.isEmpty())
            return padrao;
        return valor.startsWith(QLatin1Char('1')) ? QStringLiteral("1") : QStringLiteral("0");
    case T::Inteiro:
    case T::Enumeracao: {
        int n = 0;
        // Parsed and printed again, so the caller gets plain decimal text. The number is not
        // compared with the names of the enumeration, so a value past the end of the list is
        // returned too and the caller has to expect it.
        return TIniFile::ParseInteger(valor.trimmed(), &n) ? QString::number(n) : padrao;
    }
    case T::Texto:
        // ValueExists tells a text that was saved empty, which is kept, from a key that is
        // missing, which gets the default.
        return ini.ValueExists(L(c.secao), L(c.chave)) ? valor : padrao;
    case T::Segredo:
        return QString();
    }
    // Reached only with a tipo outside the enumeration, as each case above returns.
    return padrao;
}

void GRAVARCHAVE(TIniFile &ini, const TChaveTerminal &c, const QString &valor)
{
    switch (c.tipo) {
    case T::Booleano:
        // Stricter than the reading side: just the exact text 1 is stored as 1, and anything else
        // as 0. Saving the screen therefore also replaces the first-start 3 with a plain 0 or 1.
        ini.WriteString(L(c.secao), L(c.chave), valor == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case T::Inteiro:
    case T::Enumeracao:
        // toInt returns 0 for text that is not a number, so such text is stored as 0.
        ini.WriteInteger(L(c.secao), L(c.chave), valor.toInt());
        break;
    case T::Texto:
        ini.WriteString(L(c.secao), L(c.chave), valor);
        break;
    case T::Segredo:
        if (!valor.isEmpty())
            GRAVARSEGREDOINI(ini, L(c.secao), L(c.chave), valor);
        break;
    }
}

bool TEMSEGREDO(const TIniFile &ini, const TChaveTerminal &c)
{
    // Looks at the stored text as it is, without decrypting it. True means that something is
    // stored, not that it can be decrypted.
    return !ini.ReadString(L(c.secao), L(c.chave), QString()).isEmpty();
}

void COMPLETARCHAVESTERMINAL(TIniFile &ini)
{
    // A filled key no longer reads as -1, so a second run changes nothing and values saved by the
    // user stay.
    for (const TChaveTerminal &c : kChaves)
        if (c.primeiraPartida != kSemPrimeiraPartida && ini.ReadInteger(L(c.secao), L(c.chave), -1) == -1)
            ini.WriteInteger(L(c.secao), L(c.chave), c.primeiraPartida);
}
