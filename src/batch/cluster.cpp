// The processes of an MPI run, or one process alone.
#include "batch/cluster.h"

#include <algorithm>
#include <cstdlib>

#if PENDULUM_MPI
#include <mpi.h>
#endif

namespace batch {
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

// The rows of a grid of height rows that process rank of size owns.
[[maybe_unused]] int RowsOf(int rank, int size, int height) {
    return rank < height ? (height - 1 - rank) / size + 1 : 0;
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

void Cluster::Gather(std::span<double> values, int width, int height) const {
    if (size_ == 1) {
        return;
    }
#if PENDULUM_MPI
    // The rows of rank r are r, r + size, r + 2 size, ...
    const size_t rowLength = size_t(width);
    if (rank_ != 0) {
        if (const int rows = RowsOf(rank_, size_, height); rows > 0) {
            MPI_Send(values.data(), rows * width, MPI_DOUBLE, 0, 0, MPI_COMM_WORLD);
        }
        return;
    }
    // Rank 0's own rows from the start to their places, the last first: row
    // k goes to k size, never over a row not yet moved.
    for (int k = RowsOf(0, size_, height) - 1; k > 0; --k) {
        std::copy_n(values.begin() + std::ptrdiff_t(size_t(k) * rowLength), rowLength,
                    values.begin() + std::ptrdiff_t(size_t(k) * size_t(size_) * rowLength));
    }
    // Every other rank's rows straight into their places: rows of width
    // values each, size rows apart.
    for (int r = 1; r < size_ && r < height; ++r) {
        MPI_Datatype rows;
        MPI_Type_vector(RowsOf(r, size_, height), width, size_ * width, MPI_DOUBLE, &rows);
        MPI_Type_commit(&rows);
        MPI_Recv(values.data() + size_t(r) * rowLength, 1, rows, r, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        MPI_Type_free(&rows);
    }
#else
    (void)values;
    (void)width;
    (void)height;
#endif
}

}  // namespace batch
