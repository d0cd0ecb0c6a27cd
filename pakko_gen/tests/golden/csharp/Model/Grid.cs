namespace Velmora.Model
{
    public struct Grid
    {
        public int[][][] Cells { get; set; }
        public System.Collections.Generic.IDictionary<int[], string[]> Groups { get; set; }
        public Grid(int[][][] cells, System.Collections.Generic.IDictionary<int[], string[]> groups)
        {
            this.Cells = cells;
            this.Groups = groups;
        }
        public static Grid ReadFrom(System.IO.BinaryReader reader)
        {
            var result = new Grid();
            result.Cells = new int[0][][];
            for (int i = 0, iCount = StreamUtil.ReadSize(reader); i < iCount; i++)
            {
                if (i == result.Cells.Length)
                {
                    result.Cells = StreamUtil.Grown(result.Cells, iCount);
                }
                result.Cells[i] = new int[0][];
                for (int j = 0, jCount = StreamUtil.ReadSize(reader); j < jCount; j++)
                {
                    if (j == result.Cells[i].Length)
                    {
                        result.Cells[i] = StreamUtil.Grown(result.Cells[i], jCount);
                    }
                    result.Cells[i][j] = new int[0];
                    for (int k = 0, kCount = StreamUtil.ReadSize(reader); k < kCount; k++)
                    {
                        if (k == result.Cells[i][j].Length)
                        {
                            result.Cells[i][j] = StreamUtil.Grown(result.Cells[i][j], kCount);
                        }
                        result.Cells[i][j][k] = reader.ReadInt32();
                    }
                }
            }
            int GroupsSize = StreamUtil.ReadSize(reader);
            result.Groups = new System.Collections.Generic.Dictionary<int[], string[]>();
            for (int i = 0; i < GroupsSize; i++)
            {
                int[] GroupsKey;
                GroupsKey = new int[0];
                for (int j = 0, jCount = StreamUtil.ReadSize(reader); j < jCount; j++)
                {
                    if (j == GroupsKey.Length)
                    {
                        GroupsKey = StreamUtil.Grown(GroupsKey, jCount);
                    }
                    GroupsKey[j] = reader.ReadInt32();
                }
                string[] GroupsValue;
                GroupsValue = new string[0];
                for (int k = 0, kCount = StreamUtil.ReadSize(reader); k < kCount; k++)
                {
                    if (k == GroupsValue.Length)
                    {
                        GroupsValue = StreamUtil.Grown(GroupsValue, kCount);
                    }
                    GroupsValue[k] = StreamUtil.ReadString(reader);
                }
                result.Groups.Add(GroupsKey, GroupsValue);
            }
            return result;
        }
        public void WriteTo(System.IO.BinaryWriter writer)
        {
            writer.Write(Cells.Length);
            foreach (var CellsElement in Cells)
            {
                writer.Write(CellsElement.Length);
                foreach (var CellsElementElement in CellsElement)
                {
                    writer.Write(CellsElementElement.Length);
                    foreach (var CellsElementElementElement in CellsElementElement)
                    {
                        writer.Write(CellsElementElementElement);
                    }
                }
            }
            writer.Write(Groups.Count);
            foreach (var GroupsEntry in Groups)
            {
                var GroupsKey = GroupsEntry.Key;
                var GroupsValue = GroupsEntry.Value;
                writer.Write(GroupsKey.Length);
                foreach (var GroupsKeyElement in GroupsKey)
                {
                    writer.Write(GroupsKeyElement);
                }
                writer.Write(GroupsValue.Length);
                foreach (var GroupsValueElement in GroupsValue)
                {
                    var GroupsValueElementData = System.Text.Encoding.UTF8.GetBytes(GroupsValueElement);
                    writer.Write(GroupsValueElementData.Length);
                    writer.Write(GroupsValueElementData);
                }
            }
        }
    }
}
