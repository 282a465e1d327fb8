// Renders a token chain as text for compact expectations: letters as themselves, numbers as i<n>/r<x>,
// an expression start as E{...} with its side chain, other kinds by symbol or k<kind>.
#pragma once

#include "LEX_TLexToken.h"

#include <cstdio>
#include <string>

inline std::string TST_sRenderChain(const LEX_TLexToken* t, unsigned char first, int depth = 0) {
    std::string s;
    int guard = 0;
    for (unsigned char i = first; i != 0 && guard < 256 && depth < 8; i = t[i].ucNext, ++guard) {
        if (!s.empty()) s += ' ';
        const LEX_TLexToken& k = t[i];
        char buf[64];
        switch (k.ucKind) {
        case LEX_ADDRESS:
            s += k.tVal.szText[0];
            break;
        case LEX_G:
            s += 'G';
            break;
        case LEX_M:
            s += 'M';
            break;
        case LEX_INT:
            std::snprintf(buf, sizeof buf, "i%d", k.tVal.nVal), s += buf;
            break;
        case LEX_REAL:
            if (k.nVarNo >= 0)
                std::snprintf(buf, sizeof buf, "v%s%d", k.nMul < 0 ? "-" : "", k.nVarNo);
            else
                std::snprintf(buf, sizeof buf, "r%g", k.tVal.dVal);
            s += buf;
            break;
        case LEX_EXPR:
            s += "E{" + TST_sRenderChain(t, k.ucAltNext, depth + 1) + "}";
            break;
        case LEX_SHARP:
            s += '#';
            break;
        case LEX_PLUS:
            s += '+';
            break;
        case LEX_MINUS:
            s += '-';
            break;
        case LEX_MUL:
            s += '*';
            break;
        case LEX_DIV:
            s += '/';
            break;
        case LEX_LBRACKET:
            s += '[';
            break;
        case LEX_RBRACKET:
            s += ']';
            break;
        case LEX_ASSIGN:
            s += '=';
            break;
        case LEX_IGNORE:
            s += '~';
            break;
        default:
            std::snprintf(buf, sizeof buf, "k%d", k.ucKind), s += buf;
            break;
        }
    }
    return s;
}
