#pragma once
// The fake authority with the NF-e services, and a services file pointing a component at it with
// one scenario per service. Each request it received is kept in a folder for the test to read.
#include "support/testcerts.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AutoridadeFiscal {
public:
    // Without checks the authority answers at once (benchmarks): no schema or signature check.
    explicit AutoridadeFiscal(bool semVerificacao = false) : m_recebidos(m_dir.filePath(QStringLiteral("recebidos")))
    {
        QDir().mkpath(m_recebidos);
        m_servidor = std::make_unique<FakeSefaz>(FakeSefaz::ClientCert::Required, FakeSefaz::ServerCert::TestCA,
                                                 QString(), m_recebidos, !semVerificacao);
    }

    bool ok() const { return m_servidor->ok(); }
    QString erros() const { return m_servidor->errors(); }
    const FakeSefaz &servidor() const { return *m_servidor; }

    // A services file for SP (NF-e and NFC-e, homologation) whose services answer with the scenario
    // given for each (aut, retaut, sit, inu, eve, sta, cad, csc, dist); a service without one points at a closed
    // port, as an authority that is down.
    QString servicos(const QMap<QString, QString> &cenarios, const QString &nome = QStringLiteral("servicos.ini"))
    {
        auto url = [&](const char *servico) {
            const QString s = QString::fromLatin1(servico);
            return cenarios.contains(s) ? m_servidor->url(QStringLiteral("/nfe/%1/%2").arg(s, cenarios.value(s)))
                                        : QStringLiteral("https://127.0.0.1:9/nfe/") + s;
        };
        QString ini;
        for (const char *secao : {"NFe_SP_H", "NFCe_SP_H"})
            ini += QStringLiteral("[%1]\nNfeAutorizacao_4.00=%2\nNfeRetAutorizacao_4.00=%3\n"
                                  "NfeConsultaProtocolo_4.00=%4\nNfeInutilizacao_4.00=%5\nRecepcaoEvento_4.00=%6\n"
                                  "NfeStatusServico_4.00=%7\nNfeConsultaCadastro_4.00=%8\nAdministrarCSCNFCe_4.00=%9\n"
                                  "URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                                  "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\n\n")
                       .arg(QLatin1String(secao), url("aut"), url("retaut"), url("sit"), url("inu"), url("eve"),
                            url("sta"), url("cad"))
                       .arg(url("csc"));
        ini += QStringLiteral("[NFe_AN_H]\nNFeDistribuicaoDFe_1.00=%1\n\n").arg(url("dist"));
        const QString caminho = m_dir.filePath(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(ini.toUtf8());
        return caminho;
    }

    // Requests received by a service (all when empty), in order, as they arrived.
    QStringList recebidos(const QString &servico = {}) const
    {
        QStringList textos;
        const QString filtro = servico.isEmpty() ? QStringLiteral("*.xml") : QStringLiteral("*-%1.xml").arg(servico);
        for (const QString &n : QDir(m_recebidos).entryList({filtro}, QDir::Files, QDir::Name)) {
            QFile f(QDir(m_recebidos).filePath(n));
            if (f.open(QIODevice::ReadOnly))
                textos << QString::fromUtf8(f.readAll());
        }
        return textos;
    }

    // What the authority refused to accept (bad envelope, action, schema or signature).
    QStringList recusas() const
    {
        QStringList textos;
        for (const QString &n : QDir(m_recebidos).entryList({QStringLiteral("*.erro")}, QDir::Files, QDir::Name)) {
            QFile f(QDir(m_recebidos).filePath(n));
            if (f.open(QIODevice::ReadOnly))
                textos << n + QStringLiteral(": ") + QString::fromUtf8(f.readAll());
        }
        return textos;
    }

private:
    QTemporaryDir m_dir;
    QString m_recebidos;
    std::unique_ptr<FakeSefaz> m_servidor;
};
