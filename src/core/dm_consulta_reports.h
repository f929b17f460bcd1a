#pragma once
// Lookup lists of the windows (their queries arrive with the windows that use them).
#include <QObject>

class Tdm_consulta_reports : public QObject {
public:
    explicit Tdm_consulta_reports(QObject *parent = nullptr);
    ~Tdm_consulta_reports() override;
};

extern Tdm_consulta_reports *dm_consulta_reports;
