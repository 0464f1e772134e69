// The processes of an MPI run, or one process alone.
#include "cli/cluster.h"

#include <algorithm>
#include <cstdlib>

#if PENDULUM_MPI
#include <mpi.h>
#endif

namespace cli {
namespace {

// mpirun and its kin tell the processes they start through the environment;
// a process started any other way runs alone and does not join.
[[maybe_unused]] bool StartedByMpirun() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"}) {
        if (std::getenv(name) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

int LaunchRank() {
    for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMI_RANK", "PMIX_RANK"}) {
        if (const char* value = std::getenv(name)) {
            return std::atoi(value);
        }
    }
    return 0;
}

Cluster::Cluster() {
#if PENDULUM_MPI
    if (!StartedByMpirun()) {
        return;
    }
    int provided = 0;
    // Only the main thread talks to the other processes.
    if (MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
        return;
    }
    joined_ = true;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    MPI_Comm local;
    if (MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &local) == MPI_SUCCESS) {
        MPI_Comm_size(local, &localSize_);
        MPI_Comm_free(&local);
    }
#endif
}

Cluster::~Cluster() {
#if PENDULUM_MPI
    if (joined_) {
        MPI_Finalize();
    }
#endif
}

int Cluster::FirstRankWith(bool flag) const {
    int first = flag ? rank_ : size_;
#if PENDULUM_MPI
    if (size_ > 1) {
        const int mine = first;
        MPI_Allreduce(&mine, &first, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    }
#endif
    return first;
}

bool Cluster::AllEqual(unsigned long value) const {
#if PENDULUM_MPI
    if (size_ > 1) {
        unsigned long least = value;
        unsigned long most = value;
        MPI_Allreduce(&value, &least, 1, MPI_UNSIGNED_LONG, MPI_MIN, MPI_COMM_WORLD);
        MPI_Allreduce(&value, &most, 1, MPI_UNSIGNED_LONG, MPI_MAX, MPI_COMM_WORLD);
        return least == most;
    }
#endif
    (void)value;
    return true;
}

void Cluster::Gather(std::span<const double> mine, int width, int height, std::vector<double>& all) const {
    if (size_ == 1) {
        all.assign(mine.begin(), mine.end());
        return;
    }
#if PENDULUM_MPI
    // The rows of rank r are r, r + size, r + 2 size, ...: rank 0 receives
    // them rank after rank and puts each row in its place.
    std::vector<int> counts(static_cast<size_t>(size_));
    std::vector<int> offsets(static_cast<size_t>(size_));
    int offset = 0;
    for (int r = 0; r < size_; ++r) {
        const int rows = r < height ? (height - 1 - r) / size_ + 1 : 0;
        counts[size_t(r)] = rows * width;
        offsets[size_t(r)] = offset;
        offset += counts[size_t(r)];
    }
    std::vector<double> received(rank_ == 0 ? size_t(offset) : 0);
    MPI_Gatherv(mine.data(), int(mine.size()), MPI_DOUBLE, received.data(), counts.data(), offsets.data(), MPI_DOUBLE,
                0, MPI_COMM_WORLD);
    all.clear();
    if (rank_ != 0) {
        return;
    }
    all.resize(size_t(width) * size_t(height));
    for (int r = 0; r < size_; ++r) {
        const double* from = received.data() + offsets[size_t(r)];
        for (int row = r; row < height; row += size_, from += width) {
            std::copy(from, from + width, all.begin() + std::ptrdiff_t(size_t(row) * size_t(width)));
        }
    }
#else
    (void)width;
    (void)height;
#endif
}

}  // namespace cli
