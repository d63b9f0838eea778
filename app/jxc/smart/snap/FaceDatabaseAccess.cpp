#include "smart/snap/FaceDatabaseAccess.h"

#include "ZOZizIRI/ZOZizIRIError.h"

namespace {
class UnavailableFaceDatabase : public FaceDatabaseAccess
{
public:
    int Open(const QString&) override { return ZOZ_ERR_UNSUPPORTED; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    int DatabaseSearch(FaceDatabaseList*) override { return ZOZ_ERR_UNSUPPORTED; }
    int DatabaseAdd(const QByteArray&) override { return ZOZ_ERR_UNSUPPORTED; }
    int FacePictureAdd(const QByteArray&, int, const FacePersonRecord&) override
    {
        return ZOZ_ERR_UNSUPPORTED;
    }
};
} // namespace

FaceDatabaseAccess* FaceDatabaseAccess::CreateUnavailable()
{
    return new UnavailableFaceDatabase;
}
