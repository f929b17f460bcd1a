/*
 * Builds small pieces of Qt form interface, bound to datasets where needed, and leaves their
 * lifetime to Qt parents. The two bar classes insert a frame at a fixed position in the page's
 * existing vertical layout, then append widgets from left to right in call order. The grid class
 * installs its own layout on the page instead and keeps a running row number that its calls
 * advance.
 */
#include "financeiro/fincomum.h"

#include "cadastros/cadastroui.h"
#include "platform/datasource.h"
#include "platform/dbedit.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fincomum {

TDataSource *Fonte(QObject *dono, const char *nome, TDataSet *ds)
{
    auto *f = new TDataSource(dono);
    f->setObjectName(QString::fromLatin1(nome));
    f->SetDataSet(ds);
    return f;
}

QPushButton *Reticencias(QWidget *dono, const char *nome)
{
    QPushButton *b = cadastroui::botao(dono, nome, QStringLiteral("..."));
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void Maiusculas(TDBEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        // setText moves the cursor to the end, so the position is saved and put back. It emits
        // textChanged, not textEdited, so this handler does not call itself.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

void Ligar(QObject *dono, QPushButton *b, std::function<void()> f)
{
    QObject::connect(b, &QPushButton::clicked, dono, TEventGuard::Wrap(std::move(f)));
}

namespace {

// A bar of the list page, placed at `posicao` of its column.
QFrame *Barra(QWidget *pagina, const char *nome, int posicao, QHBoxLayout *&layout)
{
    auto *f = new QFrame(pagina);
    f->setObjectName(QString::fromLatin1(nome));
    layout = new QHBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cast needs a page that already has a QVBoxLayout. Positions count the items present, so
    // inserting the action bar at 1 shifts later items down before the totals bar takes 3.
    static_cast<QVBoxLayout *>(pagina->layout())->insertWidget(posicao, f);
    return f;
}

} // namespace

// Barra fills m_layout through its reference parameter while m_frame is initialised; giving
// m_layout an initialiser of its own would overwrite that pointer, as it is declared later.
TBarraAcoes::TBarraAcoes(QWidget *pagina) : m_frame(Barra(pagina, "pnl_acoes", 1, m_layout)) {}

QPushButton *TBarraAcoes::Botao(const char *nome, const QString &texto)
{
    QPushButton *b = cadastroui::botao(m_frame, nome, texto);
    m_layout->addWidget(b);
    return b;
}

void TBarraAcoes::Separar() { m_layout->addStretch(); }

TBarraTotais::TBarraTotais(QWidget *pagina, TDataSource *fonte, TMemTable *mem)
    : m_frame(Barra(pagina, "pnl_totais", 3, m_layout))
    , m_fonte(fonte)
    , m_mem(mem)
{
}

TDBText *TBarraTotais::Total(const char *rotulo, const char *nome, const char *campo, const char *formato)
{
    m_layout->addWidget(new QLabel(QString::fromUtf8(rotulo), m_frame));
    auto *t = cadastroui::ligado<TDBText>(m_frame, nome, m_fonte, campo);
    t->setMinimumWidth(90);
    t->setStyleSheet(QStringLiteral("font-weight: bold"));
    m_mem->FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(QString::fromLatin1(formato));
    m_layout->addWidget(t);
    return t;
}

void TBarraTotais::Separar() { m_layout->addStretch(); }

TGradeDados::TGradeDados(QWidget *pagina) : m_pagina(pagina), m_grade(new QGridLayout(pagina)) {}

void TGradeDados::Par(const QString &rotulo, QWidget *campo, int coluna)
{
    m_grade->addWidget(new QLabel(rotulo, m_pagina), m_linha, coluna);
    m_grade->addWidget(campo, m_linha, coluna + 1);
    // Only a right-hand pair closes the row. A left pair left alone needs Pular() before the next
    // one, or both land in the same cells.
    if (coluna == 2)
        ++m_linha;
}

void TGradeDados::Inteira(const QString &rotulo, QWidget *campo)
{
    m_grade->addWidget(new QLabel(rotulo, m_pagina), m_linha, 0);
    m_grade->addWidget(campo, m_linha++, 1, 1, 3);
}

} // namespace fincomum
