// One keyword input file of a model (the deck or an include): a "subsystem".
//
// This is the part the model core relies on (identity, parent, file name and
// the flags the store sets); the reader core adds the reading machinery.
#pragma once

#include <string>

class KwdModel;

class KwdSubsys {
public:
    KwdSubsys(KwdModel* model, int id, int parentId) : m_model(model), m_id(id), m_parentId(parentId) {}
    ~KwdSubsys() = default;
    KwdSubsys(const KwdSubsys&) = delete;
    KwdSubsys& operator=(const KwdSubsys&) = delete;

    KwdModel* GetModel() const { return m_model; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetPID() const { return m_parentId; }
    // Input file name; null while unset.
    char* GetFn() { return m_inputName.empty() ? nullptr : &m_inputName[0]; }
    void SetFn(const char* name) { m_inputName = name ? name : ""; }

    void SetEmpty(int v) { m_empty = v; }
    int GetEmpty() const { return m_empty; }
    void SetModified(int v) { m_modified = v; }
    int GetModified() const { return m_modified; }

private:
    KwdModel* m_model;
    int m_id;
    int m_parentId;
    std::string m_inputName;
    int m_empty = 0;
    int m_modified = 0;
};
