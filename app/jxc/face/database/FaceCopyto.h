/*
 * Offers devices with their face lists for ticking, then hands back the ticked ones in a map.
 */
#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "Plimsa/FrameLessDialog.h"

#include <map>
#include <vector>

class FaceListTree;

// Chooses the face databases that ticked pictures are copied into.
class FaceCopyto : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit FaceCopyto(QWidget* parent = nullptr);

    void AddDevice(const QString& name, uint32_t deviceId, const std::vector<FaceListInfo>& lists);
    void GetCheckedFaceLists(std::map<uint32_t, std::vector<uint32_t>>& checked) const;
    FaceListTree* Tree() const { return m_tree; }

private:
    // Has no initialiser here, so the constructor must set it.
    FaceListTree* m_tree;
};
