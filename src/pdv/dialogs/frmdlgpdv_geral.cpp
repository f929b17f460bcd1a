/*
 * Hosts numbered pages in a stacked widget above a row of action buttons. SELECIONARPAGINA builds
 * a page from the shared factory table on first request, keeps it in m_paginas and records its
 * number in m_ativa. The show, confirm and print handlers look that number up and forward to the
 * page's Mostrar, Validar or Imprimir, so a page has to be selected before the dialog is shown for
 * Mostrar to reach it.
 */
#include "pdv/dialogs/frmdlgpdv_geral.h"

#include "pdv/dialogs/paginapdvgeral.h"
#include "pdv/dialogs/paginaspdvgeral.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Tfrmdlgpdv_geral *frmdlgpdv_geral = nullptr;

Tfrmdlgpdv_geral::Tfrmdlgpdv_geral(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlgpdv_geral"));
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Quenza PDV")
                                                                     : QApplication::applicationDisplayName());
    auto *v = new QVBoxLayout(this);
    pg_principal = new QStackedWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    v->addWidget(pg_principal, 1);
    pnl_acoes = new QFrame(this);
    pnl_acoes->setObjectName(QStringLiteral("pnl_acoes"));
    auto *h = new QHBoxLayout(pnl_acoes);
    btimpressao = new QPushButton(QStringLiteral("Visualizar"), pnl_acoes);
    btimpressao->setObjectName(QStringLiteral("btimpressao"));
    btimpressao->hide();
    btFechar = new QPushButton(QStringLiteral("Cancelar"), pnl_acoes);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // With autoDefault on, QPushButton would click itself on Enter. Off, the key travels up to
    // keyPressEvent, which decides what Enter does.
    btFechar->setAutoDefault(false);
    btSelecionar = new QPushButton(QStringLiteral("Confirmar"), pnl_acoes);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    btSelecionar->setAutoDefault(false);
    h->addWidget(btimpressao);
    h->addStretch();
    h->addWidget(btFechar);
    h->addWidget(btSelecionar);
    v->addWidget(pnl_acoes);
    connect(btSelecionar, &QPushButton::clicked, this, [this] { btSelecionarClick(); });
    connect(btFechar, &QPushButton::clicked, this, [this] { btFecharClick(); });
    connect(btimpressao, &QPushButton::clicked, this, [this] { btimpressaoClick(); });
    frmdlgpdv_geral = this;
}

Tfrmdlgpdv_geral::~Tfrmdlgpdv_geral()
{
    // A dialog created later has already taken over the global pointer, so only its current owner
    // may clear it.
    if (frmdlgpdv_geral == this)
        frmdlgpdv_geral = nullptr;
}

std::map<int, Tfrmdlgpdv_geral::TFabricaPagina> &Tfrmdlgpdv_geral::tabela()
{
    // Built on first use, so REGISTRARPAGINA works even when called during static initialisation
    // of another source file.
    static std::map<int, TFabricaPagina> paginas = PAGINASPDVGERAL();
    return paginas;
}

void Tfrmdlgpdv_geral::REGISTRARPAGINA(int numero, TFabricaPagina fabrica)
{
    // A number already in the table gets the new factory, and an empty function removes the entry.
    // Dialogs that already built the page keep it in m_paginas.
    if (fabrica)
        tabela()[numero] = std::move(fabrica);
    else
        tabela().erase(numero);
}

bool Tfrmdlgpdv_geral::TEMPAGINA(int numero)
{
    return tabela().count(numero) > 0;
}

TPaginaPdvGeral *Tfrmdlgpdv_geral::SELECIONARPAGINA(int numero)
{
    auto it = m_paginas.find(numero);
    if (it == m_paginas.end()) {
        const auto fabrica = tabela().find(numero);
        // An unknown number leaves the current page and m_ativa as they were.
        if (fabrica == tabela().end())
            return nullptr;
        TPaginaPdvGeral *pagina = fabrica->second(this);
        pagina->setObjectName(QStringLiteral("pagina%1").arg(numero));
        // The stack becomes the page's parent, so the page is destroyed with the dialog and
        // m_paginas holds plain pointers.
        pg_principal->addWidget(pagina);
        it = m_paginas.emplace(numero, pagina).first;
    }
    pg_principal->setCurrentWidget(it->second);
    m_ativa = numero;
    return it->second;
}

void Tfrmdlgpdv_geral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (auto it = m_paginas.find(m_ativa); it != m_paginas.end())
        TEventGuard::Run([pagina = it->second] { pagina->Mostrar(); });
}

void Tfrmdlgpdv_geral::btSelecionarClick()
{
    TEventGuard::Run([this] {
        // Typed text counts before the check: editors take their text when they lose the focus.
        if (QWidget *foco = focusWidget())
            foco->clearFocus();
        // An exception from Validar skips done(), so the result is set only after the check
        // passes. With no page selected there is nothing to check and the dialog closes with mrOk.
        if (auto it = m_paginas.find(m_ativa); it != m_paginas.end())
            it->second->Validar();
        done(mrOk);
    });
}

void Tfrmdlgpdv_geral::btimpressaoClick()
{
    TEventGuard::Run([this] {
        if (auto it = m_paginas.find(m_ativa); it != m_paginas.end())
            it->second->Imprimir();
    });
}

void Tfrmdlgpdv_geral::btFecharClick()
{
    done(mrCancel);
}

void Tfrmdlgpdv_geral::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(mrCancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab and confirms only once the focus has reached
        // btSelecionar.
        if (focusWidget() == btSelecionar)
            btSelecionar->click();
        else
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
