// The composition every dialect interpreter shares: the interpreter base, then the five parts of the
// channel in the order each needs the earlier ones (error reporter, macro variables, parser, executor,
// path generator), wired last with IPR_vSetConsistClass.
//
// The worker thread starts with the base and waits until the parts are attached; the destructor stops it
// (IPR_vStop) before any part goes, then deletes the parts, the last built first, so that no part
// outlives one it points to. The class is final and each family's interpreter is this class under its
// own name: the worker calls the object through its interfaces, so the parts are attached only once the
// object's dynamic type is complete (the end of this constructor) and the worker stops before it changes
// again (the start of this destructor).
#pragma once

#include <memory>

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "IPR_CInterpreter.h"
#include "MCR_CMcrMnger.h"
#include "PAR_CParser.h"
#include "PG_CPathGen.h"

template <class TParser, class TExecutor, class TPathGen, unsigned char Dialect>
class IPR_TDialect final : public IPR_CInterpreter {
public:
    static constexpr unsigned char kDialectNo = Dialect;

    IPR_TDialect(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer, PG_TAFQue* ring, char channel,
                 unsigned char path)
        : IPR_CInterpreter(map, backupMap, blockBuffer, ring, channel, path, Dialect) {
        const unsigned char graphics = (channel == IPR_CH_TESTRUN || channel == IPR_CH_LIVEPATH) ? 1 : 0;
        m_pError = std::make_unique<ERR_CIPR>(map, backupMap, graphics, path);
        m_pMcr = std::make_unique<MCR_CMcrMnger>(map, backupMap, graphics, ring, IPR_pnGetResetFlag(), path,
                                                 m_pError.get());
        m_pParser = std::make_unique<TParser>(m_pMcr.get(), m_pError.get());
        m_pExecutor = std::make_unique<TExecutor>(map, backupMap, m_pMcr.get(), m_pParser.get(), graphics,
                                                  path, m_pError.get());
        m_pPathGen = std::make_unique<TPathGen>(map, backupMap, m_pMcr.get(), m_pExecutor.get(), graphics,
                                                ring, IPR_pnGetResetFlag(), path, m_pError.get());
        IPR_vSetConsistClass(m_pParser.get(), m_pExecutor.get(), m_pPathGen.get(), m_pError.get());
    }

    ~IPR_TDialect() override {
        IPR_vStop();
        m_pPathGen.reset();
        m_pExecutor.reset();
        m_pParser.reset();
        m_pMcr.reset();
        m_pError.reset();
    }

    MCR_CMcrMnger* IPR_pGetMcr() const { return m_pMcr.get(); }
    ERR_CIPR* IPR_pGetError() const { return m_pError.get(); }
    TParser* IPR_pGetParser() const { return m_pParser.get(); }
    TExecutor* IPR_pGetExecutor() const { return m_pExecutor.get(); }
    TPathGen* IPR_pGetPathGen() const { return m_pPathGen.get(); }

private:
    std::unique_ptr<MCR_CMcrMnger> m_pMcr;
    std::unique_ptr<ERR_CIPR> m_pError;
    std::unique_ptr<TParser> m_pParser;
    std::unique_ptr<TExecutor> m_pExecutor;
    std::unique_ptr<TPathGen> m_pPathGen;
};
