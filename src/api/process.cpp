// CarveloImp: the model list, the current model and the model numbering.
#include "api/process.h"

#include "model/model.h"

CarveloImp::CarveloImp() = default;

CarveloImp::~CarveloImp() {
    for (KwdModel* m : m_models) delete m;
    m_models.clear();
    m_curModel = nullptr;
}

int CarveloImp::LoadModel(const std::string& path) {
    KwdModel* previous = m_curModel;
    KwdModel* model = new KwdModel(m_nextModelId++);
    m_curModel = model;
    bool loaded = false;
    try {
        loaded = model->LoadModel(path);
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        // A failed load leaves the list, the current model and the id counter as they were.
        delete model;
        --m_nextModelId;
        m_curModel = previous;
        return 0;
    }
    m_models.push_back(model);
    return GetModelNum();
}

bool CarveloImp::SetCurModel(int n) {
    if (n < 1 || n > GetModelNum()) return false;
    m_curNumber = n;
    m_curModel = m_models[static_cast<size_t>(n) - 1];
    return true;
}

bool CarveloImp::DeleteModel(int n) {
    if (n < 1 || n > GetModelNum()) return false;
    KwdModel* model = m_models[static_cast<size_t>(n) - 1];
    m_models.erase(m_models.begin() + (n - 1));
    const bool wasCurrent = model == m_curModel;
    delete model;
    // The current number keeps naming the same model when one before it goes.
    if (n < m_curNumber)
        --m_curNumber;
    else if (n == m_curNumber && GetModelNum() < n)
        m_curNumber = n - 1;
    if (wasCurrent)
        m_curModel =
            m_curNumber >= 1 && m_curNumber <= GetModelNum() ? m_models[static_cast<size_t>(m_curNumber) - 1] : nullptr;
    return true;
}

void CarveloImp::PrepareTables() {
    if (m_curModel) m_curModel->RefreshStaleTables();
}
