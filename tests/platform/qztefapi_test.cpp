// The card-terminal component with the simulator and with a vendor library: the work folder
// that outlives the program, the pending policies at start, the log and the back-end errors.
#include "platform/tef/qztefapi.h"
#include "platform/tef/qztefbiblioteca.h"
#include "platform/tef/qztefsimulador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Couples the API to a simulator that follows roteiro, with work folder and log under pasta.
// Building a second Componente on the same pasta plays the part of a program restart, since only
// the files carry over.
struct Componente {
    Componente(const QString &pasta, const QStringList &roteiro)
    {
        api.DiretorioTrabalho = pasta + QStringLiteral("/TEF");
        api.ArqLOG = pasta + QStringLiteral("/logtef.ini");
        auto s = std::make_unique<TQzTEFSimulador>(roteiro, api.DiretorioTrabalho);
        // The pointer is taken before ownership moves to the API, so sim is usable only while api
        // keeps this back end.
        sim = s.get();
        api.SetBackend(std::move(s));
        // Records each finished transaction as header, NSU and numeric status, for example "CRT
        // 000001 5". The lambda holds this, so the object must stay where it was built.
        api.QuandoFinalizarTransacao = [this](const TQzTEFResp &r, TQzTEFStatusTransacao st) {
            eventos << QStringLiteral("%1 %2 %3").arg(r.Header, r.NSU).arg(int(st));
        };
    }
    bool credito(double valor) { return api.EfetuarPagamento(QStringLiteral("1"), valor, tefmpCartao, teftcCredito, tefmfAVista, 0, QDate()); }

    TQzTEFAPI api;
    TQzTEFSimulador *sim = nullptr;
    QStringList eventos;
};

TEST(QzTEFAPI, ConfirmationThatNeverReachedTheHostIsSettledAtTheNextStart)
{
    QTemporaryDir dir;
    {
        // First run: the confirmation is asked for but does not reach the host, so there is no
        // host entry, no event and CNFEnviado stays false. Leaving the block destroys the
        // component with the transaction still open.
        Componente c(dir.path(), {QStringLiteral("pendente")});
        c.api.Inicializar();
        ASSERT_TRUE(c.credito(25));
        c.api.ConfirmarTransacoesPendentes();
        EXPECT_TRUE(c.sim->Host().isEmpty());
        EXPECT_TRUE(c.eventos.isEmpty());
        EXPECT_FALSE(c.api.RespostasTEF[0].CNFEnviado);
    }
    // The order of the cases matters because both use the same folder: the first must leave the
    // transaction untouched even with a confirm policy, so that the second still finds it to
    // reverse.
    struct Caso {
        TQzTEFTratamentoInicializacao inicializacao;
        TQzTEFTratamentoPendente pendente;
        const char *host;
        const char *evento;
    };
    // nothing done leaves it for the next start; then it is reversed
    for (const Caso &caso : {Caso{tefpeiNada, tefpenConfirmar, "", ""},
                             Caso{tefpeiTransPendente, tefpenEstornar, "DESFEITA 000001", "CRT 000001 5"}}) {
        Componente c(dir.path(), {});
        c.api.TratamentoTransacaoInicializacao = caso.inicializacao;
        c.api.TratamentoTransacaoPendente = caso.pendente;
        c.api.Inicializar();
        EXPECT_EQ(c.sim->Host().join(QLatin1Char(',')), caso.host);
        EXPECT_EQ(c.eventos.join(QLatin1Char(',')), caso.evento);
    }
    // The same policy once more: a reversal that was not recorded on disk would be repeated here.
    Componente c(dir.path(), {});
    c.api.TratamentoTransacaoInicializacao = tefpeiTransPendente;
    c.api.Inicializar();
    EXPECT_TRUE(c.sim->Host().isEmpty()); // nothing left
    // the NSU counter survived: the next transaction does not reuse the number
    ASSERT_TRUE(c.credito(10));
    EXPECT_EQ(c.api.UltimaRespostaTEF().NSU, "000002");
}

TEST(QzTEFAPI, AutomaticConfirmationAndLostConnection)
{
    QTemporaryDir dir;
    // The script is used up one step per payment: the first is approved, the second loses the
    // connection.
    Componente c(dir.path(), {QStringLiteral("aprovar"), QStringLiteral("conexao")});
    c.api.ConfirmarTransacaoAutomaticamente = true;
    ASSERT_TRUE(c.credito(12.5));
    EXPECT_TRUE(c.api.UltimaRespostaTEF().TransacaoAprovada);
    EXPECT_TRUE(c.api.RespostasTEF[0].CNFEnviado);
    EXPECT_EQ(c.sim->Host(), QStringList{"CNF 000001"});

    EXPECT_FALSE(c.credito(12.5));
    EXPECT_FALSE(c.api.UltimaRespostaTEF().Sucesso);
    EXPECT_EQ(c.api.UltimaRespostaTEF().TextoEspecialOperador, "FALHA DE COMUNICACAO COM O SERVIDOR TEF");
    // The failed payment is readable through UltimaRespostaTEF but is not added to the list, which
    // still holds just the approved one.
    EXPECT_EQ(c.api.RespostasTEF.Count(), 1);
}

TEST(QzTEFAPI, HiddenAnswersNeverReachTheLog)
{
    QTemporaryDir dir;
    Componente c(dir.path(), {});
    // Answers every question with the same text, so the two questions differ only in title and in
    // Oculto.
    c.api.QuandoPerguntarCampo = [](const TQzTEFDefinicaoCampo &, QString &resposta, bool &, bool &) { resposta = QStringLiteral("4321"); };
    TQzTEFDefinicaoCampo def;
    def.Titulo = QStringLiteral("SENHA");
    def.Oculto = true;
    QString resposta;
    ASSERT_TRUE(c.api.PerguntarCampo(def, resposta));
    EXPECT_EQ(resposta, "4321");
    def.Oculto = false;
    def.Titulo = QStringLiteral("PARCELAS");
    ASSERT_TRUE(c.api.PerguntarCampo(def, resposta));
    QFile log(c.api.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(texto.contains(QLatin1String("PerguntarCampo: SENHA")));
    EXPECT_TRUE(texto.contains(QLatin1String("resposta: ***")));
    // Both answers were 4321, so a single occurrence shows that the hidden one was masked.
    EXPECT_EQ(texto.count(QLatin1String("4321")), 1); // only the answer that was not hidden
}

TEST(QzTEFAPI, VendorLibraryAbsentOrWithoutSupportedEntryPoints)
{
    // Two different faults: a file that does not exist, and a library that does exist but lacks
    // the entry points wanted.
    struct Caso {
        const char *caminho;
        const char *erro;
    };
    for (const Caso &caso : {Caso{"/nao/existe/libtef.so", "library not found: /nao/existe/libtef.so"},
                             Caso{"libm.so.6", "tefApiCliSiTEF: not supported by this build"}}) {
        TQzTEFAPI api;
        // Outside the try on purpose of the check: choosing the back end must not throw, the error
        // belongs to Inicializar.
        api.SetBackend(std::make_unique<TQzTEFBiblioteca>(tefApiCliSiTEF, QString::fromLatin1(caso.caminho)));
        try {
            api.Inicializar();
            ADD_FAILURE() << "no error for " << caso.caminho;
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), caso.erro);
        }
        EXPECT_FALSE(api.Inicializado());
    }
}

} // namespace
