/*
 * Keeps one terminal answer in an INI group and finds it again among the kept ones. Gravar writes
 * the fields under fixed keys into whatever group is current in the QSettings, and Ler builds a
 * new object from the same keys, so a key changed in one must change in the other. AcharTransacao
 * walks the list and leaves the comparison to MesmaTransacao. Informacoes is not written, so
 * LeInformacao gives an empty text on an object that came from Ler.
 */
#include "platform/tef/qztefresp.h"

#include <QSettings>

QString NomeParcelamento(TQzTEFParcelamento p)
{
    return p == parcADM ? QStringLiteral("parcADM") : QStringLiteral("parcLoja");
}

QString TQzTEFResp::LeInformacao(int id, int sequencia) const
{
    // Values are held for sequence 0; another sequence and an unknown id both give an empty text,
    // so the caller cannot tell them apart.
    return sequencia == 0 ? Informacoes.value(id) : QString();
}

bool TQzTEFResp::MesmaTransacao(const QString &rede, const QString &nsu, const QString &finalizacao) const
{
    // Network and NSU must both match. An empty finalizacao matches whatever code the response
    // has, while a given one must be equal too.
    return Rede == rede && NSU == nsu && (finalizacao.isEmpty() || Finalizacao == finalizacao);
}

void TQzTEFResp::Gravar(QSettings &ini) const
{
    ini.setValue(QStringLiteral("Header"), Header);
    ini.setValue(QStringLiteral("Identificacao"), Identificacao);
    ini.setValue(QStringLiteral("Sucesso"), Sucesso);
    ini.setValue(QStringLiteral("TransacaoAprovada"), TransacaoAprovada);
    ini.setValue(QStringLiteral("TextoEspecialOperador"), TextoEspecialOperador);
    ini.setValue(QStringLiteral("Rede"), Rede);
    ini.setValue(QStringLiteral("NSU"), NSU);
    ini.setValue(QStringLiteral("NSUTransacaoCancelada"), NSUTransacaoCancelada);
    ini.setValue(QStringLiteral("Finalizacao"), Finalizacao);
    ini.setValue(QStringLiteral("ValorTotal"), QString::number(ValorTotal, 'f', 2));
    ini.setValue(QStringLiteral("Saque"), QString::number(Saque, 'f', 2));
    ini.setValue(QStringLiteral("Desconto"), QString::number(Desconto, 'f', 2));
    ini.setValue(QStringLiteral("QtdParcelas"), QtdParcelas);
    // Stored as the number of the enum value (parcLoja 0, parcADM 1), so reordering the enum would
    // change the meaning of files already written.
    ini.setValue(QStringLiteral("ParceladoPor"), int(ParceladoPor));
    ini.setValue(QStringLiteral("Debito"), Debito);
    ini.setValue(QStringLiteral("Credito"), Credito);
    ini.setValue(QStringLiteral("CodigoAutorizacaoTransacao"), CodigoAutorizacaoTransacao);
    ini.setValue(QStringLiteral("CodigoBandeiraPadrao"), CodigoBandeiraPadrao);
    ini.setValue(QStringLiteral("NomeAdministradora"), NomeAdministradora);
    ini.setValue(QStringLiteral("Bandeira"), NFCeSAT.Bandeira);
    ini.setValue(QStringLiteral("CNPJCredenciadora"), NFCeSAT.CNPJCredenciadora);
    ini.setValue(QStringLiteral("Confirmar"), Confirmar);
    ini.setValue(QStringLiteral("CNFEnviado"), CNFEnviado);
    ini.setValue(QStringLiteral("Comprovante1aVia"), ImagemComprovante1aVia);
    ini.setValue(QStringLiteral("Comprovante2aVia"), ImagemComprovante2aVia);
}

TQzTEFResp TQzTEFResp::Ler(const QSettings &ini)
{
    // A missing key reads as an empty text, false or 0, the same as the defaults of the class.
    TQzTEFResp r;
    r.Header = ini.value(QStringLiteral("Header")).toString();
    r.Identificacao = ini.value(QStringLiteral("Identificacao")).toString();
    r.Sucesso = ini.value(QStringLiteral("Sucesso")).toBool();
    r.TransacaoAprovada = ini.value(QStringLiteral("TransacaoAprovada")).toBool();
    r.TextoEspecialOperador = ini.value(QStringLiteral("TextoEspecialOperador")).toString();
    r.Rede = ini.value(QStringLiteral("Rede")).toString();
    r.NSU = ini.value(QStringLiteral("NSU")).toString();
    r.NSUTransacaoCancelada = ini.value(QStringLiteral("NSUTransacaoCancelada")).toString();
    r.Finalizacao = ini.value(QStringLiteral("Finalizacao")).toString();
    r.ValorTotal = ini.value(QStringLiteral("ValorTotal")).toString().toDouble();
    r.Saque = ini.value(QStringLiteral("Saque")).toString().toDouble();
    r.Desconto = ini.value(QStringLiteral("Desconto")).toString().toDouble();
    r.QtdParcelas = ini.value(QStringLiteral("QtdParcelas")).toInt();
    r.ParceladoPor = TQzTEFParcelamento(ini.value(QStringLiteral("ParceladoPor")).toInt());
    r.Debito = ini.value(QStringLiteral("Debito")).toBool();
    r.Credito = ini.value(QStringLiteral("Credito")).toBool();
    r.CodigoAutorizacaoTransacao = ini.value(QStringLiteral("CodigoAutorizacaoTransacao")).toString();
    r.CodigoBandeiraPadrao = ini.value(QStringLiteral("CodigoBandeiraPadrao")).toString();
    r.NomeAdministradora = ini.value(QStringLiteral("NomeAdministradora")).toString();
    r.NFCeSAT.Bandeira = ini.value(QStringLiteral("Bandeira")).toString();
    r.NFCeSAT.CNPJCredenciadora = ini.value(QStringLiteral("CNPJCredenciadora")).toString();
    r.Confirmar = ini.value(QStringLiteral("Confirmar")).toBool();
    r.CNFEnviado = ini.value(QStringLiteral("CNFEnviado")).toBool();
    // QSettings hands a one-line list back from an INI file as a plain string; toStringList makes
    // it a list again.
    r.ImagemComprovante1aVia = ini.value(QStringLiteral("Comprovante1aVia")).toStringList();
    r.ImagemComprovante2aVia = ini.value(QStringLiteral("Comprovante2aVia")).toStringList();
    return r;
}

TQzTEFResp *TQzTEFResps::AcharTransacao(const QString &rede, const QString &nsu, const QString &finalizacao)
{
    // The first match in order of insertion wins. The pointer refers to an element of m_itens, so
    // do not keep it across Add or Clear.
    for (TQzTEFResp &r : m_itens)
        if (r.MesmaTransacao(rede, nsu, finalizacao))
            return &r;
    return nullptr;
}
