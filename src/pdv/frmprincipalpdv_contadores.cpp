// The footer counts (pre-sales released today, occupied tables, open tabs, open deliveries)
// drawn as small red discs on their buttons, and the timers that redraw them and refresh the
// table map and the delivery list.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Hides the disc under the pointer, so the button's caption can be read.
class TEsconderAoPassar : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the event go on to the label. A hidden disc comes back when
    // SETBALLBUTTON next receives a count of at least 1 for it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            static_cast<QWidget *>(watched)->hide();
        return false;
    }
};

} // namespace

void Tfrmprincipalpdv::criarContadores()
{
    auto *esconder = new TEsconderAoPassar(this);
    // Each disc is a child of its button and starts hidden until a count arrives. The radius of 12
    // is half the side of 24, which makes the square a circle.
    auto bola = [esconder](QPushButton *botao, const char *nome) {
        auto *b = new QLabel(botao);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAlignment(Qt::AlignCenter);
        b->setFixedSize(24, 24);
        b->setStyleSheet(QStringLiteral("background: #FF0000; color: white; font-size: 7pt; font-weight: bold; border-radius: 12px;"));
        b->move(2, 2);
        b->hide();
        b->installEventFilter(esconder);
        return b;
    };
    // The object names must match the ones listed in EXIBEPENDENCIABALLBUTTONS letter for letter,
    // since SETBALLBUTTON finds the discs by name and skips a name it cannot find.
    btnPreVendaBall = bola(btPreVenda, "btnPreVendaBall");
    btMesaBall = bola(btMesa, "btMesaBall");
    btComandaBall = bola(btComanda, "btComandaBall");
    btDeliveyBall = bola(btDelivery, "btDeliveyBall");

    // Creates a timer without starting it. Intervals are in milliseconds, so the three below wait
    // one minute, one second and three minutes.
    auto temporizador = [this](const char *nome, int intervalo, void (Tfrmprincipalpdv::*acao)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setInterval(intervalo);
        connect(t, &QTimer::timeout, this, TEventGuard::Wrap([this, acao] { (this->*acao)(); }));
        return t;
    };
    tmr_atualiza_notif = temporizador("tmr_atualiza_notif", 60000, &Tfrmprincipalpdv::tmr_atualiza_notifTimer);
    tmr_carrega_notif = temporizador("tmr_carrega_notif", 1000, &Tfrmprincipalpdv::tmr_carrega_notifTimer);
    tmr_atualizarlista = temporizador("tmr_atualizarlista", 180000, &Tfrmprincipalpdv::tmr_atualizarlistaTimer);
}

void Tfrmprincipalpdv::SETBALLBUTTON(const QString &NOME, int VALOR)
{
    auto *bola = findChild<QLabel *>(NOME);
    if (!bola)
        return;
    if (VALOR < 1) {
        bola->hide();
        return;
    }
    // The precision of 2 pads with zeros: 7 is shown as 07, 12 as 12 and 134 as 134.
    bola->setText(QString::asprintf("%.*d", 2, VALOR));
    bola->show();
    bola->raise();
}

void Tfrmprincipalpdv::EXIBEPENDENCIABALLBUTTONS()
{
    // Without a company or a connection nothing is queried and the discs keep their last state.
    if (!dm_global || dm_global->PIDEMPRESA <= 0 || !dm_global->ZConnection1->Connected())
        return;
    TQuery *q = dm_pdv->q_pendencias;
    // Closing first makes Open run the query again, so the counts are fresh. They are all read
    // into local values before the final Close.
    q->Close();
    q->Open();
    auto conta = [q](const char *campo) { return q->FieldByName(QString::fromLatin1(campo)).AsInteger(); };
    const int pedidos = conta("pedidos");
    if (pedidos > 0)
        btPreVenda->setToolTip(QString::number(pedidos) + QStringLiteral(" pedidos liberados hoje!"));
    const struct {
        QPushButton *botao;
        const char *bola;
        int valor;
    } contagens[] = {{btPreVenda, "btnPreVendaBall", pedidos},
                     {btMesa, "btMesaBall", conta("mesas")},
                     {btComanda, "btComandaBall", conta("comandas")},
                     {btDelivery, "btDeliveyBall", conta("deliveries")}};
    for (const auto &c : contagens) {
        // The count is also kept on the button itself, including zero, when the disc is hidden.
        c.botao->setProperty("Tag", c.valor);
        SETBALLBUTTON(QString::fromLatin1(c.bola), c.valor);
    }
    q->Close();
}

void Tfrmprincipalpdv::tmr_carrega_notifTimer()
{
    // Stopping makes the timer fire once per start. It comes before the query, so a failure there
    // cannot leave it repeating every second.
    tmr_carrega_notif->stop();
    EXIBEPENDENCIABALLBUTTONS();
}

void Tfrmprincipalpdv::tmr_atualiza_notifTimer()
{
    // only on the start panel: a sale or a list being looked at is left alone
    if (pg_body->currentIndex() == 0 && pg_painel->currentIndex() == 0)
        EXIBEPENDENCIABALLBUTTONS();
}

void Tfrmprincipalpdv::tmr_atualizarlistaTimer()
{
    // Only the table map and the delivery list are refreshed. On any other page the timer stops
    // itself and has to be started again for a later visit.
    switch (pg_body->currentIndex()) {
    case 1:
        LISTARMESAS();
        break;
    case 2:
        // The delivery refresh is a callable that may be unset; with nothing to call, the timer
        // stops.
        if (atualizarListaDelivery)
            atualizarListaDelivery();
        else
            tmr_atualizarlista->stop();
        break;
    default:
        tmr_atualizarlista->stop();
        break;
    }
}

void Tfrmprincipalpdv::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Starting a running timer restarts its second, so several quick window state changes lead to
    // a single recount, one second after the last.
    if (event->type() == QEvent::WindowStateChange && m_mostrado)
        tmr_carrega_notif->start();
}
