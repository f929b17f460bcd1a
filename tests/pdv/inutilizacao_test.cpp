// Number voiding: the voiding page (overlap check, accepted and refused voidings, what is
// recorded), dropping a pending sale's XML only after the authority settled its number, and the
// XML viewer's save.
#include "vendasfiscais_fixture.h"

#include "core/dm_controle.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginainutilizacao.h"
#include "pdv/dialogs/paginaxml.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Adds to the fiscal sales fixture a way to drive the voiding page and a way to read back what it
// stored. The two go together: inutilizar acts through the page's own fields and button, while
// faixas looks at nf_evento directly, so a test compares what the user did with what the database
// holds.
class InutilizacaoTest : public VendasFiscaisTest {
protected:
    // Runs the voiding page of the back-office menu with these values; the question is answered Yes.
    void inutilizar(int serie, int inicio, int fim, const QString &justificativa, bool confirmar = true)
    {
        // The handler is registered before the dialog is opened, because ABRIRDIALOG(1) below is
        // modal and runs it from inside. It captures the values by copy and returns the modal
        // result, so by the time inutilizar returns the page has been filled in, clicked and
        // closed.
        answerer->OnModal([=, this](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            // The dialog must be shown first: in Qt a child of a hidden window reports isVisible()
            // as false, and the check on pnl_acoes below would then pass whatever the page did
            // with the panel.
            dlg->show();
            auto *p = dlg->PAGINA<TPaginaInutilizacao>(32);
            EXPECT_EQ(p->eAno->value(), dm_global->DATAHORAATUAL().date().year());
            EXPECT_FALSE(dlg->pnl_acoes->isVisible());
            p->eSerie->setValue(serie);
            p->eNumeroInicial->setValue(inicio);
            p->eNumeroFinal->setValue(fim);
            p->ejustificativa->setText(justificativa);
            // The Yes is queued just before the click that asks for it. Callers that expect a
            // refusal pass false, so no answer is left waiting for some later question.
            if (confirmar)
                answerer->Answer(mrYes);
            p->SpeedButton7->click();
            dlg->hide();
            return int(mrCancel);
        });
        dm_controle->ABRIRDIALOG(1);
    }

    // Flattens the stored voidings of model 65 into one line, in the order they were inserted, so
    // that a single comparison covers the number of rows and their contents. Each row reads
    // series:first-last:status:justification:protocol length:user, for example
    // 2:10-20:102:...:15:2. The protocol is given by its length, since only its presence and size
    // matter to the tests.
    QString faixas()
    {
        QStringList r;
        QSqlQuery q(db().sql());
        q.exec(QStringLiteral("SELECT serie, seqini, seqfim, nvl(statusnf_ret, ''), justificativa, nvl(LENGTH(protocolonf_ret), ''), "
                              "nvl(idusuariocad, '') "
                              "FROM nf_evento WHERE tipo = 1 AND modelo = 65 ORDER BY idnf_evento"));
        while (q.next())
            r << QStringLiteral("%1:%2-%3:%4:%5:%6:%7")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(InutilizacaoTest, FaixasSobrepostasRecusadasEAceitasRegistradas)
{
    // The range already voided, 15 to 30 of series 1, is written straight to the table without
    // status, protocol or user, which is why those parts are blank in the text expected from
    // faixas().
    db().exec(QStringLiteral("INSERT INTO nf_evento (idempresa, tipo, ano, modelo, serie, seqini, seqfim, justificativa) "
                             "VALUES (1, 1, 2026, 65, 1, 15, 30, 'anterior')"));
    cenarios({{QStringLiteral("inu"), QStringLiteral("102")}});
    const QString recusa = QStringLiteral("Algum dos valores no intervalo da sequência informada já foi inutilizada! ");
    struct Caso {
        int serie, inicio, fim;
        bool recusado;
    };
    // Four ways of meeting 15-30: 10-20 overlaps its start, 10-40 encloses it, 20-25 lies inside
    // it, and 30-31 shares just the last number, which shows that the bounds are inclusive.
    for (const Caso &c : {Caso{1, 10, 20, true}, Caso{1, 10, 40, true}, Caso{1, 20, 25, true}, Caso{1, 30, 31, true}}) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.inicio).arg(c.fim).toStdString());
        answerer->ClearShown();
        inutilizar(c.serie, c.inicio, c.fim, QStringLiteral("Numeração saltada por falha"), false);
        EXPECT_EQ(answerer->Last(), recusa);
    }
    // The overlap is found locally: after four refusals the authority has received no request.
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("inu")).isEmpty());

    // The numbers 10-20 were refused above for series 1 and pass here for series 2, so ranges
    // collide only within one series.
    inutilizar(2, 10, 20, QStringLiteral("Numeração saltada por falha"));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    ASSERT_EQ(autoridade.recebidos(QStringLiteral("inu")).size(), 1);
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("inu"))[0].contains(QStringLiteral("<nNFIni>10</nNFIni>")));
    EXPECT_EQ(faixas(), QStringLiteral("1:15-30::anterior:: 2:10-20:102:Numeração saltada por falha:15:2"));

    // Empty justification: nothing asked, nothing sent.
    answerer->ClearShown();
    // Two blanks count as an empty justification. The request count stays at the 1 left by the
    // accepted voiding of series 2.
    inutilizar(3, 1, 2, QStringLiteral("  "), false);
    EXPECT_EQ(answerer->Last(), QStringLiteral("Informe a justificativa"));
    EXPECT_EQ(autoridade.recebidos(QStringLiteral("inu")).size(), 1);
}

TEST_F(InutilizacaoTest, RecusaDaSefazNaoRegistraNada)
{
    cenarios({{QStringLiteral("inu"), QStringLiteral("rejeicao")}});
    answerer->ClearShown();
    // The question is answered Yes here, so the request does go out and the refusal comes from the
    // authority, not from the page's own checks.
    inutilizar(1, 5, 6, QStringLiteral("Numeração saltada por falha"));
    EXPECT_TRUE(answerer->Shown().join('\n').contains(QStringLiteral("Um número da faixa já foi utilizado")))
        << answerer->Shown().join('\n').toStdString();
    // A row left behind by a refused voiding would make the overlap check turn down a later
    // attempt at the same numbers.
    EXPECT_TRUE(faixas().isEmpty());
}

// Drives the removal of a pending sale's XML from the sales search. It builds on the voiding
// fixture because that removal voids the sale's number on the way.
class ExcluirXmlTest : public InutilizacaoTest {
protected:
    // A received sale issued offline: number, key and XML, not authorised.
    int pendente(int id)
    {
        venda(id);
        emitir(id, true);
        EXPECT_FALSE(col(id, "nrodocumento").isNull());
        EXPECT_NE(col(id, "statusnf").toInt(), 100);
        return id;
    }

    // Finds the sale through the search form and triggers its menu entry. The data-change handler
    // is called by hand after the search, before the menu state is read. A disabled QAction
    // ignores trigger(), so the assertion on isEnabled() keeps a menu that was never enabled from
    // looking like a removal that did nothing.
    void excluir(int id)
    {
        Tfrmdlgpesquisavendas f;
        f.edtpesquisa->setText(QString::number(id));
        f.PESQUISAR();
        ASSERT_FALSE(dm_pdv->q_pesq_vendas->IsEmpty());
        f.ds_pesq_vendasDataChange();
        ASSERT_TRUE(f.MenuExcluirXML->isEnabled());
        f.MenuExcluirXML->trigger();
    }
};

TEST_F(ExcluirXmlTest, SoLimpaQuandoONumeroFoiInutilizado)
{
    struct Caso {
        const char *sit, *inu;
        bool limpa;
        int statusnf;
        const char *mensagem;
    };
    // Each row pairs the authority's answer about the note (sit) with its answer to the voiding
    // (inu). The sale may be cleaned only if the note is unknown there and the number is settled,
    // by 102 or 563; an authorised note, a refusal or a failed consultation leaves number, key and
    // XML in place.
    const Caso casos[] = {
        {"desconhecida", "102", true, 0, "Oepração realizada com sucesso!"},
        {"desconhecida", "563", true, 0, "Oepração realizada com sucesso!"}, // voided before: settled, no new record
        {"desconhecida", "rejeicao", false, -1, "Rejeição: Um número da faixa já foi utilizado"},
        {"autorizada", "102", false, 100, "Esta nota já foi autorizada!"},
        {nullptr, "102", false, -1, ""}, // the consultation cannot be made
    };
    int id = 400;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.sit ? c.sit : "fora do ar") + " " + c.inu);
        QMap<QString, QString> m{{QStringLiteral("inu"), QString::fromLatin1(c.inu)}};
        if (c.sit)
            m.insert(QStringLiteral("sit"), QString::fromLatin1(c.sit));
        cenarios(m);
        // Every case gets a sale of its own, 401 to 405, so a row cleaned by one case cannot
        // affect the next.
        pendente(++id);
        // Read before the removal, since a successful one sets nrodocumento to null and the number
        // is still needed to look up the voiding record.
        const QString numero = col(id, "nrodocumento").toString();
        const int inutilizacoes = autoridade.recebidos(QStringLiteral("inu")).size();
        answerer->ClearShown();
        excluir(id);
        EXPECT_TRUE(answerer->Last().contains(QString::fromUtf8(c.mensagem))) << answerer->Last().toStdString();
        EXPECT_EQ(col(id, "nrodocumento").isNull(), c.limpa);
        EXPECT_EQ(col(id, "xmlnf").isNull(), c.limpa);
        EXPECT_EQ(col(id, "chavenf").isNull(), c.limpa);
        // pendente() has checked that the status was not 100, so finding 100 here means that the
        // consultation made during the removal updated the sale.
        if (c.statusnf == 100) {
            EXPECT_EQ(col(id, "statusnf").toInt(), 100);
        }
        // One more request is expected for the three unknown notes, the refused one included, and
        // none for the authorised note or the failed consultation: voiding is tried only after the
        // authority says it does not know the note.
        EXPECT_EQ(autoridade.recebidos(QStringLiteral("inu")).size(), inutilizacoes + ((c.sit && QLatin1String(c.sit) == QLatin1String("desconhecida")) ? 1 : 0));
        const QString registrada = db().scalar(QStringLiteral("SELECT COUNT(*) FROM nf_evento WHERE tipo = 1 AND seqini = %1 "
                                                              "AND justificativa = 'Exclusão do XML'").arg(numero)).toString();
        // Both conditions are needed: the second case cleans the sale with 563 but adds no record,
        // and the last two have 102 prepared but never send the voiding. Only the first case
        // yields 1.
        EXPECT_EQ(registrada, QString::fromLatin1(c.limpa && QLatin1String(c.inu) == QLatin1String("102") ? "1" : "0"));
    }
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}

TEST_F(InutilizacaoTest, VisualizadorDeXmlSalvaECopia)
{
    const QString destino = dir.filePath(QStringLiteral("nota.xml"));
    const QString xml = Tdm_controle::FORMATARXML(QStringLiteral("<a><b>1</b></a>")).trimmed();
    // The input is a single line, so a line break proves that formatting took place and that the
    // comparisons below can tell formatted text from raw.
    EXPECT_TRUE(xml.contains(QLatin1Char('\n')));
    // The order matters: the run without a chosen file comes first and must leave no file, and the
    // second run then creates it.
    for (const QString &escolhido : {QString(), destino}) {
        answerer->OnModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            dlg->show();
            auto *p = dlg->PAGINA<TPaginaXml>(34);
            EXPECT_TRUE(p->wbresposta->isReadOnly());
            EXPECT_EQ(p->wbresposta->toPlainText(), xml);
            EXPECT_EQ(dlg->DEFFILENAME, QStringLiteral("123.xml"));
            // A second handler is registered from inside the first, because the click below opens
            // the file dialog while the viewer is still open. Both runs accept that dialog, and
            // only the selected file differs.
            answerer->OnModal([&](QWidget *s) {
                auto *fd = dynamic_cast<QFileDialog *>(s);
                EXPECT_NE(fd, nullptr);
                if (fd) {
                    fd->setDirectory(dir.path());
                    fd->selectFile(escolhido);
                }
                return int(mrOk);
            });
            p->btSelecionar1->click();
            return int(mrCancel);
        });
        dm_controle->ABRIRDLGXML(QStringLiteral("<a><b>1</b></a>"), true, QStringLiteral("123.xml"));
        QFile f(destino);
        if (escolhido.isEmpty()) {
            EXPECT_FALSE(f.exists());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(f.readAll()), xml);
        }
    }
}

} // namespace
