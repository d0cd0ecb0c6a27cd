package model;

import util.StreamUtil;

public class Grid {
    private int[][][] cells;
    public int[][][] getCells() { return cells; }
    public void setCells(int[][][] cells) { this.cells = cells; }
    private java.util.Map<int[], String[]> groups;
    public java.util.Map<int[], String[]> getGroups() { return groups; }
    public void setGroups(java.util.Map<int[], String[]> groups) { this.groups = groups; }
    public Grid() {}
    public Grid(int[][][] cells, java.util.Map<int[], String[]> groups) {
        this.cells = cells;
        this.groups = groups;
    }
    public static Grid readFrom(java.io.InputStream stream) throws java.io.IOException {
        Grid result = new Grid();
        result.cells = new int[0][][];
        for (int i = 0, iCount = StreamUtil.readSize(stream); i < iCount; i++) {
            if (i == result.cells.length) {
                result.cells = java.util.Arrays.copyOf(result.cells, StreamUtil.grownLength(i, iCount));
            }
            result.cells[i] = new int[0][];
            for (int j = 0, jCount = StreamUtil.readSize(stream); j < jCount; j++) {
                if (j == result.cells[i].length) {
                    result.cells[i] = java.util.Arrays.copyOf(result.cells[i], StreamUtil.grownLength(j, jCount));
                }
                result.cells[i][j] = new int[0];
                for (int k = 0, kCount = StreamUtil.readSize(stream); k < kCount; k++) {
                    if (k == result.cells[i][j].length) {
                        result.cells[i][j] = java.util.Arrays.copyOf(result.cells[i][j], StreamUtil.grownLength(k, kCount));
                    }
                    result.cells[i][j][k] = StreamUtil.readInt(stream);
                }
            }
        }
        int groupsSize = StreamUtil.readSize(stream);
        result.groups = new java.util.HashMap<>();
        for (int i = 0; i < groupsSize; i++) {
            int[] groupsKey;
            groupsKey = new int[0];
            for (int j = 0, jCount = StreamUtil.readSize(stream); j < jCount; j++) {
                if (j == groupsKey.length) {
                    groupsKey = java.util.Arrays.copyOf(groupsKey, StreamUtil.grownLength(j, jCount));
                }
                groupsKey[j] = StreamUtil.readInt(stream);
            }
            String[] groupsValue;
            groupsValue = new String[0];
            for (int k = 0, kCount = StreamUtil.readSize(stream); k < kCount; k++) {
                if (k == groupsValue.length) {
                    groupsValue = java.util.Arrays.copyOf(groupsValue, StreamUtil.grownLength(k, kCount));
                }
                groupsValue[k] = StreamUtil.readString(stream);
            }
            result.groups.put(groupsKey, groupsValue);
        }
        return result;
    }
    public void writeTo(java.io.OutputStream stream) throws java.io.IOException {
        StreamUtil.writeInt(stream, cells.length);
        for (int[][] cellsElement : cells) {
            StreamUtil.writeInt(stream, cellsElement.length);
            for (int[] cellsElementElement : cellsElement) {
                StreamUtil.writeInt(stream, cellsElementElement.length);
                for (int cellsElementElementElement : cellsElementElement) {
                    StreamUtil.writeInt(stream, cellsElementElementElement);
                }
            }
        }
        StreamUtil.writeInt(stream, groups.size());
        for (java.util.Map.Entry<int[], String[]> groupsEntry : groups.entrySet()) {
            int[] groupsKey = groupsEntry.getKey();
            String[] groupsValue = groupsEntry.getValue();
            StreamUtil.writeInt(stream, groupsKey.length);
            for (int groupsKeyElement : groupsKey) {
                StreamUtil.writeInt(stream, groupsKeyElement);
            }
            StreamUtil.writeInt(stream, groupsValue.length);
            for (String groupsValueElement : groupsValue) {
                StreamUtil.writeString(stream, groupsValueElement);
            }
        }
    }
}
