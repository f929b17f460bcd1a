/*
 * Loads a shared library with dlopen in Inicializar, then throws there and in each terminal
 * operation. TQzTEFAPI therefore never marks itself initialized with this back-end. The handle
 * belongs to the object and is closed in the destructor.
 */
#include "platform/tef/qztefbiblioteca.h"

#include <dlfcn.h>
#include <stdexcept>

TQzTEFBiblioteca::TQzTEFBiblioteca(TQzTEFAPIModelo modelo, const QString &caminho)
    : m_modelo(modelo)
    , m_caminho(caminho)
{
}

TQzTEFBiblioteca::~TQzTEFBiblioteca()
{
    if (m_handle)
        dlclose(m_handle);
}

void TQzTEFBiblioteca::naoSuportado() const
{
    throw std::runtime_error((NomeModeloTEF(m_modelo) + QStringLiteral(": not supported by this build")).toStdString());
}

void TQzTEFBiblioteca::Inicializar()
{
    if (!m_handle) {
        // RTLD_NOW resolves the symbols at load time, so a library with missing dependencies fails
        // here. A handle already open is reused on a later attempt.
        m_handle = m_caminho.isEmpty() ? nullptr : dlopen(m_caminho.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw std::runtime_error(("library not found: " + m_caminho).toStdString());
    }
    naoSuportado();
}

// Does nothing: the library stays loaded until the destructor.
void TQzTEFBiblioteca::DesInicializar() {}

bool TQzTEFBiblioteca::EfetuarPagamento(TQzTEFAPI &, const QString &, double, TQzTEFModalidadePagto, int,
                                        TQzTEFModalidadeFinanciamento, int, const QDate &, TQzTEFResp &)
{
    naoSuportado();
}

bool TQzTEFBiblioteca::EfetuarAdministrativa(TQzTEFAPI &, TQzTEFOperacao, TQzTEFResp &) { naoSuportado(); }
bool TQzTEFBiblioteca::FinalizarTransacao(const TQzTEFResp &, TQzTEFStatusTransacao) { naoSuportado(); }
void TQzTEFBiblioteca::ExibirMensagemPinPad(const QString &) { naoSuportado(); }
QString TQzTEFBiblioteca::ObterDadoPinPad(TQzTEFAPI &, TQzTEFDadoPinPad, int) { naoSuportado(); }
