#pragma once
// SQL pieces shared by the sale queries of the terminal (movimento under the alias m): the
// payment state of a sale and the delivery state with its number, computed alike everywhere.
#include <QString>

// "SIM" when received or the payment lines reach the total, "PARCIAL" with some, else "NÃO".
inline QString SqlStsRecebido()
{
    return QStringLiteral(R"SQL(
       CASE WHEN m.idstatusmovimento = 6
              OR (SELECT SUM(lv.valorpago) FROM fin_lancvenda lv
                   WHERE lv.idmovimento = m.idmovimento AND lv.cancelada = 0) >= nvl(m.total, 0) THEN 'SIM'
            WHEN EXISTS (SELECT 1 FROM fin_lancvenda lv WHERE lv.idmovimento = m.idmovimento AND lv.cancelada = 0)
                 THEN 'PARCIAL'
            ELSE 'NÃO' END AS stsrecebido)SQL");
}

// statusentrega and istatusentrega, the first matching rule winning; `atraso` words the late
// state (the lists and the running sale word it differently).
inline QString SqlStatusEntrega(const QString &atraso)
{
    const QString regras[] = {
        QStringLiteral("m.entrega_dataentrega IS NOT NULL AND m.idstatusmovimento = 0"),
        QStringLiteral("m.entrega_dataentrega IS NULL AND m.entrega_datasaida IS NOT NULL"),
        QStringLiteral("m.entrega_dataentrega IS NOT NULL AND m.idstatusmovimento = 6"),
        QStringLiteral("m.entrega_dataentrega IS NULL AND m.idstatusmovimento = 0 AND m.dtprevisaoentrega IS NOT NULL "
                       "AND sysdate() > m.dtprevisaoentrega")};
    const QString textos[] = {QStringLiteral("'A receber pagamento'"),
                              QStringLiteral("CONCAT('Saiu p/ entrega em ', DATE_FORMAT(m.entrega_datasaida, '%d/%m/%y %H:%i'))"),
                              QStringLiteral("'Concluído'"), QLatin1Char('\'') + atraso + QLatin1Char('\'')};
    QString texto = QStringLiteral("\n       CASE");
    QString numero = QStringLiteral("\n       CASE");
    for (int i = 0; i < 4; ++i) {
        texto += QStringLiteral(" WHEN %1 THEN %2").arg(regras[i], textos[i]);
        numero += QStringLiteral(" WHEN %1 THEN %2").arg(regras[i]).arg(i + 1);
    }
    return texto + QStringLiteral(" ELSE 'Em produção' END AS statusentrega,") + numero
           + QStringLiteral(" ELSE 5 END AS istatusentrega");
}

// Street, number or "S/N", neighbourhood or "BAIRRO NÃO INFORMADO".
inline QString SqlEndEntrega()
{
    return QStringLiteral(R"SQL(
       CONCAT(nvl(m.entrega_logradouro, ''), ',  Nº ',
              CASE WHEN nvl(m.entrega_numero, '') = '' THEN 'S/N' ELSE m.entrega_numero END, ', ',
              CASE WHEN nvl(m.entrega_bairro, '') = '' THEN 'BAIRRO NÃO INFORMADO' ELSE m.entrega_bairro END) AS end_entrega)SQL");
}
