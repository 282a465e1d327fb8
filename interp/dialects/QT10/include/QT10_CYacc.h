// Grammar matcher of the QT10 dialect.
#pragma once

#include "DIA_CTableYacc.h"

class QT10_CYacc : public DIA_CTableYacc {
public:
    explicit QT10_CYacc(ERR_CIPR* err);
    ~QT10_CYacc() override;
};
