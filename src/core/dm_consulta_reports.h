#pragma once
// Lookup lists of the windows (their queries arrive with the windows that use them).
#include <QObject>

class TDataSource;
class TQuery;

class Tdm_consulta_reports : public QObject {
public:
    explicit Tdm_consulta_reports(QObject *parent = nullptr);
    ~Tdm_consulta_reports() override;

    // The company's active attendants (and the session user's own) with their photo:
    // idatendente, nmatendente, foto. :idempresa and :idusuario come from the session.
    TQuery *q_atendente2;
    TDataSource *ds_atendente2;
    // Persons whose telefone1 or telefone2 equals :telefone (null finds none).
    TQuery *q_cons_clitelefone;
    // The person :idpessoa.
    TQuery *q_cons_cli_ID;
    // Authorised NFC-e (statusnf 100) of received sales whose date datanf lies in
    // :dtinicio..:dtfim, with key and XML.
    TQuery *q_xml_nf;
};

extern Tdm_consulta_reports *dm_consulta_reports;
