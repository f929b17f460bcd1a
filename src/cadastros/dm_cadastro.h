#pragma once
// Registration data module: the queries of the registration windows (arrive with them).
#include <QObject>

class Tdm_cadastro : public QObject {
public:
    explicit Tdm_cadastro(QObject *parent = nullptr);
    ~Tdm_cadastro() override;
};

extern Tdm_cadastro *dm_cadastro;
