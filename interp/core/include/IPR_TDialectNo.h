// Dialect numbers of the interpreter families, shared by every part of a channel. What each number
// means to the parts is its traits record (IPR_TDialectTraits.h).
#pragma once

// Dialect numbers (the third constructor byte of the interpreter).
enum IPR_TDialectNo : unsigned char {
    IPR_DIA_FTA = 0,
    IPR_DIA_FTB = 1,
    IPR_DIA_FTC = 2,
    IPR_DIA_FM = 3,
    IPR_DIA_SIE = 4,
    IPR_DIA_QM10 = 5,
    IPR_DIA_QT10 = 6,
    IPR_DIA_NUM = 7,
    IPR_DIA_FTA15 = 8,
    IPR_DIA_FM15 = 11,
    IPR_DIA_KWA = 12,
    IPR_DIA_VRT = 13,
    IPR_DIA_DORM = 14,
    IPR_DIA_VRTM = 15,
    IPR_DIA_NCT = 16,
};
