// The scale on a pseudo-terminal pair: the program's end is the scale port, a scripted scale
// answers on the other end.
#include "platform/qzbalanca.h"
#include "support/parpty.h"

#include <QDir>

#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BalancaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
        // rely on an open pair.
        if (!TParPty::disponivel())
            GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(par.iniciar()) << par.erro().toStdString();
        programa = par.programa();
        lado = std::make_unique<QSerialPort>();
        lado->setPortName(par.dispositivo());
        ASSERT_TRUE(lado->open(QIODevice::ReadWrite)) << lado->errorString().toStdString();
    }
    // This also runs after a skip, when lado is still null and reset does nothing. Otherwise it
    // closes the scale's end while par still exists.
    void TearDown() override { lado.reset(); }

    // The scripted scale: answers every ENQ with `resposta` (nothing when empty).
    void Responder(const QByteArray &resposta)
    {
        // resposta is captured by value because the handler outlives this call. It stays connected
        // until lado is disconnected or destroyed.
        QObject::connect(lado.get(), &QSerialPort::readyRead, lado.get(), [this, resposta] {
            const QByteArray pedido = lado->readAll();
            pedidos += pedido;
            if (pedido.contains('\x05') && !resposta.isEmpty()) {
                lado->write(resposta);
                lado->flush();
            }
        });
    }

    // Asks for the weight and waits for the answer event; false when none came.
    bool Ler(TQzBalanca &bal, int tempo, double &peso, int &leitura)
    {
        QEventLoop loop;
        bool chegou = false;
        // The handler writes to locals of this call by reference, so it is good only until Ler
        // returns; the next Ler on the same object replaces it.
        bal.OnLePeso = [&](double p, int l) {
            peso = p;
            leitura = l;
            chegou = true;
            loop.quit();
        };
        bal.SolicitarPeso(tempo);
        QTimer guarda; // only keeps a broken run from hanging
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, &loop, &QEventLoop::quit);
        guarda.start(30000);
        // If the event already came during SolicitarPeso, its quit() had no running loop to end.
        // Starting the loop now would wait for the guard timer.
        if (!chegou)
            loop.exec();
        return chegou;
    }

    TParPty par;
    QString programa;
    std::unique_ptr<QSerialPort> lado;
    QByteArray pedidos;
};

TEST_F(BalancaTest, ReadingsAsATable)
{
    struct Caso {
        QByteArray resposta;
        double peso;
        int leitura;
    };
    // The five digits are divided by 1000, so 01250 gives 1.25. leitura is 1 for a weight,
    // negative for a state the scale reports and 0 for silence. The start byte is a literal of its
    // own because a hex escape would swallow the digits after it.
    const Caso casos[] = {
        {QByteArray("\x02" "01250" "\x03"), 1.25, 1},   // a stable weight in grams
        {QByteArray("\x02" "IIIII" "\x03"), 0, -1},     // unstable
        {QByteArray("\x02" "NNNNN" "\x03"), 0, -2},     // negative
        {QByteArray("\x02" "SSSSS" "\x03"), 0, -10},    // overweight
        {QByteArray(), 0, 0},                           // no answer: time-out
    };
    for (const Caso &c : casos) {
        // Drops the handler of the previous row; otherwise both would answer the same request.
        lado->disconnect();
        Responder(c.resposta);
        TQzBalanca bal;
        bal.Porta = programa;
        bal.ArqLog = QDir(par.pasta()).filePath(QStringLiteral("BalLog.txt"));
        bal.Ativar();
        ASSERT_TRUE(bal.Ativo());
        // No row expects -99, so a value the event did not set shows up as a failure.
        double peso = -99;
        int leitura = -99;
        // The last row must return true as well: a time-out is also reported through OnLePeso,
        // with leitura 0.
        ASSERT_TRUE(Ler(bal, 300, peso, leitura)) << c.resposta.toStdString();
        EXPECT_DOUBLE_EQ(peso, c.peso) << c.resposta.toStdString();
        EXPECT_EQ(leitura, c.leitura) << c.resposta.toStdString();
        EXPECT_EQ(bal.UltimaLeitura(), c.leitura);
        // The next row opens the same port with a new object, so this one has to let go of it
        // first.
        bal.Desativar();
        EXPECT_FALSE(bal.Ativo());
    }
    EXPECT_TRUE(pedidos.contains('\x05'));
    QFile log(QDir(par.pasta()).filePath(QStringLiteral("BalLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_TRUE(texto.contains("TX: #05"));
    // Control bytes are logged as # and two digits, so the first row's frame reads like this.
    // Finding it next to the last row's time-out shows that each new object adds to the log
    // instead of replacing it.
    EXPECT_TRUE(texto.contains("RX: #0201250#03"));
    EXPECT_TRUE(texto.contains("Sem resposta (tempo esgotado)"));
}

TEST_F(BalancaTest, AnAnswerArrivingInPiecesIsJoined)
{
    QObject::connect(lado.get(), &QSerialPort::readyRead, lado.get(), [this] {
        if (!lado->readAll().contains('\x05'))
            return;
        lado->write("\x02" "00");
        lado->flush();
        // The pause makes the rest arrive as a separate read. Joined, the digits are 00750, hence
        // 0.75; a reader that judged the first piece alone would have only two of them.
        QTimer::singleShot(50, lado.get(), [this] {
            lado->write("750\x03");
            lado->flush();
        });
    });
    TQzBalanca bal;
    bal.Porta = programa;
    bal.Ativar();
    double peso = 0;
    int leitura = 0;
    ASSERT_TRUE(Ler(bal, 2000, peso, leitura));
    EXPECT_DOUBLE_EQ(peso, 0.75);
    EXPECT_EQ(leitura, 1);
}

TEST_F(BalancaTest, APortThatCannotOpenSaysWhich)
{
    TQzBalanca bal;
    // The folder exists but the name in it does not, so opening is what fails.
    bal.Porta = QDir(par.pasta()).filePath(QStringLiteral("nao-existe"));
    try {
        bal.Ativar();
        FAIL() << "opened a missing port";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("nao-existe")), -1);
    }
    EXPECT_FALSE(bal.Ativo());
    // With the port closed the request throws at once instead of ending in a time-out reading.
    EXPECT_THROW(bal.SolicitarPeso(100), std::runtime_error);
}

} // namespace
