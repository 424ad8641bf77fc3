#pragma once
// A database driver for tests: installed under its name for its lifetime
// (after the drivers already there, or as the whole list), it records every
// connection string and statement and can refuse the n-th statement or the
// close with a message of its own.
#include <memory>
#include <vector>

#include "platform/db/DbDriver.h"

class CRecordingDbDriver : public IDbDriver {
public:
    struct SLog {
        std::vector<CString> connects;
        std::vector<CString> statements;
        int closes = 0;
    };

    explicit CRecordingDbDriver(const char* name = "Recording Excel Driver", bool alone = false) : m_name(name)
    {
        std::vector<SDbDriverEntry> list = alone ? std::vector<SDbDriverEntry>{} : GetDbDrivers();
        list.push_back({m_name, this});
        m_previous = SetDbDrivers(std::move(list));
    }
    ~CRecordingDbDriver() override { SetDbDrivers(std::move(m_previous)); }

    std::unique_ptr<IDbConnection> Connect(const CString& connect, CString& error) override
    {
        log.connects.push_back(connect);
        if (refuseConnect) {
            error = "recording driver: no connection";
            return nullptr;
        }
        return std::make_unique<CConnection>(*this);
    }

    SLog log;
    int failAt = -1;  // the statement (counted from 0) refused
    bool refuseConnect = false;
    bool refuseClose = false;

private:
    class CConnection : public IDbConnection {
    public:
        explicit CConnection(CRecordingDbDriver& driver) : m_driver(driver) {}
        BOOL Execute(const CString& sql, CString& error) override
        {
            const int n = static_cast<int>(m_driver.log.statements.size());
            m_driver.log.statements.push_back(sql);
            if (n == m_driver.failAt) {
                error = "recording driver: statement refused";
                return FALSE;
            }
            return TRUE;
        }
        BOOL Close(CString& error) override
        {
            ++m_driver.log.closes;
            if (m_driver.refuseClose) {
                error = "recording driver: close refused";
                return FALSE;
            }
            return TRUE;
        }

    private:
        CRecordingDbDriver& m_driver;
    };

    CString m_name;
    std::vector<SDbDriverEntry> m_previous;
};
