#pragma once
// Reports module: report templates and their datasets (arrive with the reports).
#include <QObject>

class Tdm_reports : public QObject {
public:
    explicit Tdm_reports(QObject *parent = nullptr);
    ~Tdm_reports() override;
};

extern Tdm_reports *dm_reports;
