#include "core/dm_consulta_reports.h"

#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/query.h"

Tdm_consulta_reports *dm_consulta_reports = nullptr;

Tdm_consulta_reports::Tdm_consulta_reports(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_consulta_reports"));

    auto query = [this](const char *name, const QString &sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetSQL(sql);
        q->SetReadOnly(true);
        return q;
    };

    q_atendente2 = query("q_atendente2", QStringLiteral(
        "select a.idatendente, coalesce(a.nomered, a.nome) as nmatendente, a.foto\n"
        "from atendente a\n"
        "where (a.ativo = 1 and a.idempresa = :idempresa)\n"
        "   or a.idatendente = (select u.idatendente from usuario u where u.idusuario = :idusuario)\n"
        "order by nmatendente"));
    q_atendente2->BeforeOpen = [this](TDataSet &) {
        if (!dm_global)
            return;
        q_atendente2->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        q_atendente2->ParamByName(QStringLiteral("idusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    };
    ds_atendente2 = new TDataSource(this);
    ds_atendente2->setObjectName(QStringLiteral("ds_atendente2"));
    ds_atendente2->SetDataSet(q_atendente2);
    ds_atendente2->SetAutoEdit(false);

    q_cons_clitelefone = query("q_cons_clitelefone", QStringLiteral(
        "select * from pessoa\n"
        "where :telefone is not null and (telefone1 = :telefone or telefone2 = :telefone)\n"
        "order by idpessoa"));
    q_cons_cli_ID = query("q_cons_cli_ID", QStringLiteral("select * from pessoa where idpessoa = :idpessoa"));
    q_xml_nf = query("q_xml_nf", QStringLiteral(
        "select idmovimento, chavenf, xmlnf from movimento\n"
        "where statusnf = 100 and idstatusmovimento = 6\n"
        "  and date(datanf) between :dtinicio and :dtfim\n"
        "order by datanf, idmovimento"));
}

Tdm_consulta_reports::~Tdm_consulta_reports()
{
    if (dm_consulta_reports == this)
        dm_consulta_reports = nullptr;
}
