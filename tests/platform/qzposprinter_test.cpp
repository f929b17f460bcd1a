/*
 * Turns tagged text into printer commands with TQzPosPrinter and checks the bytes, often by
 * reading them back through EscPosReader into lines, cuts, QR codes, regions and drawer pulses.
 * GerarBytes needs no port, so the layout tests work on its result alone. Printing for real goes
 * from the buffer through a port that Ativar must open first; a plain file takes the printer's
 * place there. The remaining tests cover the column and height sums, the port error texts and how
 * a port name and a serial parameter string are understood.
 */
#include "platform/posprinter/qzpospaginacodigo.h"
#include "platform/posprinter/qzposprinter.h"
#include "support/escposreader.h"
#include "support/qrcodeleitor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only EQzPosPrinter is caught; another exception passes through and fails the test. The text for
// "no error" matches no expected message, so a call that wrongly succeeds fails the comparison.
QString mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EQzPosPrinter &e) {
        return e.Message();
    }
    return QStringLiteral("<sem erro>");
}

QByteArray lerArquivo(const QString &nome)
{
    QFile f(nome);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(QzPosPrinter, TagsBecomeEpsonCommandsThatReadBackAsFormattedLines)
{
    TQzPosPrinter p;
    // Each style is left in a different way: <n> by its closing tag, <c> by </fn>, which returns
    // to the normal font, and centring by the next alignment tag. </lf> ends the line "fim", so
    // that the rule starts on a line of its own.
    const QByteArray b = p.GerarBytes(QStringLiteral("</zera></ce><n>LOJA</n>\r\n"
                                                     "</ae><c>Item 1\r\n"
                                                     "</fn><e>TOTAL</e>\r\n"
                                                     "</ad>fim</lf></linha_simples>\r\n"
                                                     "<c></linha_dupla></c>\r\n"
                                                     "texto <desconhecida> fica\r\n"
                                                     "</corte>"));
    EscPosReader r(b);
    ASSERT_TRUE(r.ok()) << r.erro().toStdString();
    const auto &l = r.linhas();
    // Seven lines come from the text; the others are the blank ones fed before the cut so that the
    // paper clears the cutter.
    ASSERT_EQ(l.size(), 7 + p.LinhasEntreCupons);
    EXPECT_EQ(l[0].texto, "LOJA");
    EXPECT_EQ(l[0].alinhamento, 1);
    EXPECT_TRUE(l[0].negrito);
    EXPECT_EQ(l[1].texto, "Item 1");
    EXPECT_EQ(l[1].alinhamento, 0);
    EXPECT_TRUE(l[1].condensado);
    EXPECT_FALSE(l[1].negrito);
    EXPECT_EQ(l[2].texto, "TOTAL");
    EXPECT_TRUE(l[2].expandido);
    EXPECT_FALSE(l[2].condensado);
    EXPECT_EQ(l[3].texto, "fim");
    EXPECT_EQ(l[3].alinhamento, 2);
    EXPECT_EQ(l[4].texto, QString(48, u'-'));
    EXPECT_EQ(l[5].texto, QString(64, u'=')) << "a rule in the condensed font spans the condensed columns";
    // An unknown tag is printed as it was typed, so a mistake in a template shows on paper.
    EXPECT_EQ(l[6].texto, "texto <desconhecida> fica");
    EXPECT_EQ(r.cortes, QStringList{"parcial"});
    EXPECT_EQ(r.inicializacoes, 2);
    EXPECT_EQ(r.pagina, pc850);
}

TEST(QzPosPrinter, TextArrivesInTheBytesOfTheCodePage)
{
    struct Caso {
        TQzPosPaginaCodigo pagina;
        QByteArray esperado;
    };
    // "ã" is missing from page 437 and becomes its plain letter; "€" has no accent-free form but "EUR".
    const QString texto = QStringLiteral("Ação Ç é €");
    // In the second row "ao" is a separate literal because "a" is a hex digit and would be taken
    // into the escape before it.
    const Caso casos[] = {
        {pc850, QByteArray("A\x87\xC6o \x80 \x82 EUR")},
        {pc437, QByteArray("A\x87" "ao \x80 \x82 EUR")}, // "ç" is on the page, "ã" is not
        {pc860, QByteArray("A\x87\x84o \x80 \x82 EUR")},
        {pc1252, QByteArray("A\xE7\xE3o \xC7 \xE9 \x80")},
        {pcNone, QByteArray("Acao C e EUR")},
        {pcUTF8, texto.toUtf8()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QzPosPaginaCodigoNome(c.pagina).toStdString());
        EXPECT_EQ(QzCodificarPaginaCodigo(texto, c.pagina), c.esperado);
        TQzPosPrinter p;
        p.PaginaDeCodigo = c.pagina;
        EscPosReader r(p.GerarBytes(QStringLiteral("Ação")));
        ASSERT_TRUE(r.ok());
        if (c.pagina == pc437) {
            EXPECT_EQ(r.textos(), QStringList{"Açao"});
        } else if (c.pagina != pcNone && c.pagina != pcUTF8) {
            // Without a page, or with UTF-8, the text read back is not compared; their bytes are
            // already checked above.
            EXPECT_EQ(r.textos(), QStringList{"Ação"});
        }
    }
    // Typographic signs are replaced as well: the long dash becomes a hyphen, curly quotes become
    // straight ones and the ordinal sign becomes an o.
    EXPECT_EQ(QzRemoverAcentos(QStringLiteral("ÁÉÍÓÚáéíóú ñ – “x” nº")), QStringLiteral("AEIOUaeiou n - \"x\" no"));
}

TEST(QzPosPrinter, QrCodeCarriesTheExactTextAndDecodes)
{
    const QString url = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                       "35261211222333000181650010000012341123456706|2|2|1|ABCDEF0123456789");
    for (auto modelo : {ppEscPosEpson, ppEscBematech}) {
        TQzPosPrinter p;
        p.Modelo = modelo;
        // The settings come before the code because they apply to the <qrcode> that follows; the 5
        // and the 1 are looked for below as module width and error level.
        const QByteArray b = p.GerarBytes(QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>1</qrcode_error>"
                                                         "<qrcode_largura>5</qrcode_largura><qrcode>%1</qrcode>")
                                              .arg(url));
        // The two models use different QR commands, so the reader must be told which dialect it is
        // reading.
        EscPosReader r(b, modelo == ppEscBematech ? EscPosReader::Dialeto::Bematech : EscPosReader::Dialeto::Epson);
        ASSERT_TRUE(r.ok()) << r.erro().toStdString();
        ASSERT_EQ(r.qrCodes().size(), 1);
        EXPECT_EQ(r.qrCodes()[0].dados, url.toUtf8());
        EXPECT_EQ(r.qrCodes()[0].modulo, 5);
        EXPECT_EQ(r.qrCodes()[0].nivel, 1);
        // The symbol is drawn from the data and level the printer received and then decoded, which
        // proves that the text can be scanned and not just that the bytes match.
        EXPECT_EQ(LerQRCodes(DesenharQRCode(r.qrCodes()[0].dados, r.qrCodes()[0].nivel)), QStringList{url});
    }
}

TEST(QzPosPrinter, ModelsDropWhatTheyCannotPrint)
{
    TQzPosPrinter p;
    EXPECT_TRUE(p.TagsNaoSuportadas().contains("<i>"));
    EXPECT_FALSE(p.TagsNaoSuportadas().contains("<mp>"));
    EscPosReader epson(p.GerarBytes(QStringLiteral("<i>italico</i> <in>inv</in>")));
    ASSERT_TRUE(epson.ok());
    // A tag the model knows but cannot print disappears while its text stays, unlike an unknown
    // tag, which is printed.
    EXPECT_EQ(epson.textos(), QStringList{"italico inv"});

    p.Modelo = ppEscBematech;
    EXPECT_FALSE(p.TagsNaoSuportadas().contains("<i>"));
    EXPECT_TRUE(p.TagsNaoSuportadas().contains("<mp>")) << "no page mode: the lateral layout is not used";
    const QByteArray bema = p.GerarBytes(QStringLiteral("<n>a</n><c>b</c><e>c</e><i>d</i></corte_total>"));
    // Each letter stands between the on and off commands of its tag: a bold, b condensed, c
    // expanded, d italic. The length of 20 is given because the run holds a zero byte, where a
    // plain C string would end.
    EXPECT_TRUE(bema.contains(QByteArray("\x1B" "Ea\x1B" "F\x0F" "b\x12\x1BW\x01" "c\x1BW\x00" "\x1B" "4d\x1B" "5", 20)));
    EscPosReader rb(bema, EscPosReader::Dialeto::Bematech);
    ASSERT_TRUE(rb.ok()) << rb.erro().toStdString();
    EXPECT_EQ(rb.cortes, QStringList{"total"});

    p.Modelo = ppEscPosStar;
    EXPECT_TRUE(p.GerarBytes(QStringLiteral("</ce>x")).contains(QByteArray("\x1B\x1D" "a\x01x", 5)));

    p.Modelo = ppTexto;
    // The plain text model drops alignment and bold but still encodes the accent, and the cut
    // becomes line feeds.
    EXPECT_EQ(p.GerarBytes(QStringLiteral("</ce><n>Olá</n></corte>")), QByteArray("Ol\xA0", 3) + QByteArray(21, '\n'));
    // With no command to change the font, condensed text is no narrower than normal text.
    EXPECT_EQ(p.ColunasFonteCondensada(), 48);
}

TEST(QzPosPrinter, ColumnsAndHeights)
{
    TQzPosPrinter p;
    EXPECT_EQ(p.ColunasFonteNormal(), 48);
    // Condensed text fits 4/3 of the normal columns and expanded text half: 48 gives 64 and 24.
    // The result is cut to a whole number, so 32 columns give 42 below, not 43.
    EXPECT_EQ(p.ColunasFonteCondensada(), 64);
    EXPECT_EQ(p.ColunasFonteExpandida(), 24);
    p.Colunas = 32;
    EXPECT_EQ(p.ColunasFonteCondensada(), 42);
    // Lines are 30 dots high by default, so 3 lines take 90; with the spacing set to 40 they take
    // 120.
    EXPECT_EQ(p.CalcularAlturaTexto(3), 90);
    p.EspacoEntreLinhas = 40;
    EXPECT_EQ(p.CalcularAlturaTexto(3), 120);
    p.ConfigQRCode.LarguraModulo = 4;
    // Version 1 (21 modules) holds a short text; 150 bytes need version 8 at level M (49 modules).
    EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(QStringLiteral("abc")), 84);
    // A QR code of version v is 17 + 4v modules wide: version 8 gives 49, at 4 dots each 196.
    EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(QString(150, u'a')), 49 * 4);
}

TEST(QzPosPrinter, PageModeRegionsAndImages)
{
    QTemporaryDir dir;
    QImage bmp(16, 4, QImage::Format_RGB32);
    bmp.fill(Qt::black);
    const QString arq = dir.filePath("logo.bmp");
    // The image must be on disk before GerarBytes, which reads it to turn it into dots.
    ASSERT_TRUE(bmp.save(arq, "BMP"));
    TQzPosPrinter p;
    // The last two arguments are height and then width, as the values read back below show. The
    // second region starts at 270, just where the first one, 270 wide, ends.
    const QString texto = QStringLiteral("</zera><mp>") + p.ConfigurarRegiaoModoPagina(0, 0, 250, 270)
                          + QStringLiteral("<bmp>%1</bmp>\r\n").arg(arq) + p.ConfigurarRegiaoModoPagina(270, 0, 250, 325)
                          + QStringLiteral("Quenza\r\n</mp>\r\n</logo>");
    EscPosReader r(p.GerarBytes(texto));
    ASSERT_TRUE(r.ok()) << r.erro().toStdString();
    ASSERT_EQ(r.regioes().size(), 2);
    EXPECT_EQ(r.regioes()[1].esquerda, 270);
    EXPECT_EQ(r.regioes()[1].largura, 325);
    EXPECT_EQ(r.regioes()[1].altura, 250);
    EXPECT_EQ(r.imagens, 1);
    EXPECT_EQ(r.logos, 1);
    ASSERT_FALSE(r.linhas().isEmpty());
    EXPECT_TRUE(r.linhas()[1].modoPagina);
    EXPECT_EQ(r.linhas()[1].texto, "Quenza");
}

TEST(QzPosPrinter, BufferCopiesAndDrawerThroughAFilePort)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("impressora.prn");
    TQzPosPrinter p;
    p.SetPorta(arq);
    p.Buffer << "linha 1" << "linha 2";
    // The port is set but Ativar has not been called, so Imprimir refuses.
    EXPECT_EQ(mensagem([&] { p.Imprimir(); }), QStringLiteral("Impressora não está ativa (porta %1)").arg(arq));
    EXPECT_TRUE(p.Buffer.isEmpty()) << "the buffer is emptied also when the print fails";

    p.Ativar();
    p.Buffer << "nada";
    p.Imprimir(QString(), false, true, true, 0);
    EXPECT_TRUE(p.Buffer.isEmpty());
    EXPECT_TRUE(lerArquivo(arq).isEmpty()) << "no copies: nothing reaches the printer";

    p.Buffer << "linha 1" << "linha 2";
    p.Imprimir(QString(), false, true, true, 2);
    p.AbrirGaveta();
    p.Desativar();
    // The file is read only after Desativar has closed the port, so all that was written is in it.
    EscPosReader r(lerArquivo(arq));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.textos(), (QStringList{"linha 1", "linha 2", "linha 1", "linha 2"}));
    ASSERT_EQ(r.gavetas.size(), 1);
    // The length is needed because the first byte is zero.
    EXPECT_EQ(r.gavetas[0], QByteArray("\x00\x19\x64", 3));
}

TEST(QzPosPrinter, PortErrorsNameThePort)
{
    TQzPosPrinter p;
    EXPECT_EQ(mensagem([&] { p.Ativar(); }), QStringLiteral("Porta não definida"));
    p.SetPorta(QStringLiteral("/nao/existe/impressora.prn"));
    EXPECT_TRUE(mensagem([&] { p.Ativar(); }).startsWith("Impressora na porta /nao/existe/impressora.prn: não foi possível abrir"));
    // This path counts as a serial port and the one before as a file, so the message ends
    // differently.
    p.SetPorta(QStringLiteral("/dev/pts/987654"));
    EXPECT_TRUE(mensagem([&] { p.Ativar(); }).startsWith("Impressora na porta /dev/pts/987654: não foi possível abrir a porta serial"));
    // TCP ports end at 65535, so the number is refused before a connection is tried.
    p.SetPorta(QStringLiteral("TCP:127.0.0.1:99999"));
    EXPECT_EQ(mensagem([&] { p.Ativar(); }), QStringLiteral("Impressora na porta TCP:127.0.0.1:99999: número de porta TCP inválido"));
    // The port is still the invalid one, yet the error is about the model: the model is checked
    // first.
    p.Modelo = ppExterno;
    EXPECT_EQ(mensagem([&] { p.Ativar(); }), QStringLiteral("Modelo de impressora não suportado: ppExterno"));
}

TEST(QzPosPrinter, SerialParametersString)
{
    TQzPosDevice d;
    // Names and values are taken in either case and written back in capitals; the unknown XYZ is
    // dropped.
    d.SetParamsString(QStringLiteral("baud=19200 DATA=7 PARITY=e STOP=2 HANDSHAKE=rts/cts TIMEOUT=5 XYZ=1"));
    EXPECT_EQ(d.ParamsString(), QStringLiteral("BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS TIMEOUT=5"));
    // A value that is not a number or is out of range leaves the earlier setting alone, so 19200
    // and 7 remain.
    d.SetParamsString(QStringLiteral("BAUD=abc DATA=9"));
    EXPECT_EQ(d.Baud, 19200);
    EXPECT_EQ(d.Data, 7);
    struct Caso {
        const char *porta;
        TQzTipoPorta tipo;
    };
    // The kind follows from the name alone: a host with a port number is TCP even without the
    // prefix, and under /dev a tty is serial while lp0 is written as a file. One object goes
    // through all the names, so each SetPorta must replace the kind found before.
    for (const Caso &c : {Caso{"TCP:impressora:9100", TQzTipoPorta::TCP}, Caso{"10.0.0.5:9100", TQzTipoPorta::TCP},
                          Caso{"RAW:termica", TQzTipoPorta::Raw}, Caso{"COM9", TQzTipoPorta::Serial},
                          Caso{"/dev/ttyUSB0", TQzTipoPorta::Serial}, Caso{"/dev/usb/lp0", TQzTipoPorta::Arquivo},
                          Caso{"LPT1", TQzTipoPorta::Arquivo}, Caso{"", TQzTipoPorta::Nenhuma}}) {
        d.SetPorta(QString::fromLatin1(c.porta));
        EXPECT_EQ(d.TipoPorta(), c.tipo) << c.porta;
    }
}
