// Grammar matcher of the QM10 dialect.
#pragma once

#include "DIA_CTableYacc.h"

class QM10_CYacc : public DIA_CTableYacc {
public:
    explicit QM10_CYacc(ERR_CIPR* err);
    ~QM10_CYacc() override;
};
